#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of first_1to18; the felt under it is its picture.
class tile_1_18 : public SquareHitObj {
  public:
    tile_1_18(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
