#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of the splits; the felt under it is its picture.
class PairBet : public SquareHitObj {
  public:
    PairBet(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
