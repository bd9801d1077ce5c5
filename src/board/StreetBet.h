#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of street_1 to street_12; the felt under it is its picture.
class StreetBet : public SquareHitObj {
  public:
    StreetBet(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
