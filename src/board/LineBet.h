#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of line_0 to line_11; the felt under it is its picture.
class LineBet : public SquareHitObj {
  public:
    LineBet(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
