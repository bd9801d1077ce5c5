#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of even; the felt under it is its picture.
class tile_even : public SquareHitObj {
  public:
    tile_even(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
