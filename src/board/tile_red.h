#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of red; the felt under it is its picture.
class tile_red : public SquareHitObj {
  public:
    tile_red(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
