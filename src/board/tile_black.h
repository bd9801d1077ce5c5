#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of black; the felt under it is its picture.
class tile_black : public SquareHitObj {
  public:
    tile_black(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
