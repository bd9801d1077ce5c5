#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of trio_1 to trio_3; the felt under it is its picture.
class TrioBet : public SquareHitObj {
  public:
    TrioBet(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
