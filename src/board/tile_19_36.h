#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of first_19to36; the felt under it is its picture.
class tile_19_36 : public SquareHitObj {
  public:
    tile_19_36(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
