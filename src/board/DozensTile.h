#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of the dozens; the felt under it is its picture.
class DozensTile : public SquareHitObj {
  public:
    DozensTile(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
