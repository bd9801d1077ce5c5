#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of pt1 to pt36: a number cell that lights up.
class singleBetBtn : public SquareHitObj {
  public:
    singleBetBtn(BetBoard& board, const TilePlacement& placement)
        : SquareHitObj(board, placement, {"board_tile_normal.svg", "board_tile_glow.svg"}) {}
};

}  // namespace roulette
