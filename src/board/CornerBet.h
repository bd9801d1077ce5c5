#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of the corners; the felt under it is its picture.
class CornerBet : public SquareHitObj {
  public:
    CornerBet(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
