#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of odd; the felt under it is its picture.
class tile_odd : public SquareHitObj {
  public:
    tile_odd(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
