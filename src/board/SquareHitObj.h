#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Node.h"
#include "platform/display/Point.h"
#include "platform/display/Rect.h"
#include "table/BetSlot.h"

namespace roulette {

class BetBoard;
class Chip;

// Where a tile stands on the board, in the board's coordinates: the anchor on which chips lie
// and from which drop distances are measured, the area over which a dragged chip counts, and
// the box its pictures cover (a number's cell, say).
struct TilePlacement {
    std::string key;
    Point anchor;
    Rect area;
    Rect face;
};

// A bet tile: the part of the board that stands for one bet slot. It knows the numbers it
// covers, keeps the stake that lies on it and the chips that make the stake up, and registers
// itself with its board when made. Looks: 1 normal, 2 highlighted.
class SquareHitObj : public Node {
  public:
    static constexpr int kNormalLook = 1;
    static constexpr int kHighlightLook = 2;

    SquareHitObj(BetBoard& board, const TilePlacement& placement,
                 std::vector<std::string> looks = {});

    const BetSlot& slot() const { return *slot_; }
    Point anchor() const { return anchor_; }
    const Rect& area() const { return area_; }

    // The stake that lies on the tile.
    std::uint32_t stake() const { return stake_; }
    void setStake(std::uint32_t stake) { stake_ = stake; }
    // A chip booked here for that amount: onto the stake and the stack, labelled with the new
    // stake.
    void book(Chip& chip, std::uint32_t amount);
    void stackChip(Chip& chipToStack);
    void unstackChip(const Chip& chip);
    const std::vector<Chip*>& stackedCoins() const { return stackedCoins_; }

    const std::vector<unsigned>& getWinningNumbers() const { return linkedNumbers_; }
    unsigned getPayout() const { return slot_->multiplier; }
    // The coverage highlight: the tiles of the covered numbers lit, and only those, the payout
    // on the info line.
    void display_glow_fn();

  private:
    BetBoard& board_;
    const BetSlot* slot_;
    std::vector<unsigned> linkedNumbers_;
    std::vector<Chip*> stackedCoins_;
    Point anchor_;
    Rect area_;
    std::uint32_t stake_ = 0;
};

}  // namespace roulette
