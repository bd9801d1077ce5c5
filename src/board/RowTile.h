#pragma once

#include "board/SquareHitObj.h"

namespace roulette {

// The tile of the columns row_1 to row_3; the felt under it is its picture.
class RowTile : public SquareHitObj {
  public:
    RowTile(BetBoard& board, const TilePlacement& placement) : SquareHitObj(board, placement) {}
};

}  // namespace roulette
