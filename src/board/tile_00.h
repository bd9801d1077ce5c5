#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of pt0 and pt37: a number cell that lights up.
class tile_00 : public SquareHitObj {
  public:
    tile_00(BetBoard& board, const TilePlacement& placement)
        : SquareHitObj(board, placement, {"board_tile_normal.svg", "board_tile_glow.svg"}) {}
};

}  // namespace roulette
