/*
 * Ties a board tile to its bet slot and keeps the stake and chips lying on it. Construction looks
 * the slot up, places the tile and registers it with the board; booking then raises stake and
 * stack together, while stacking and unstacking leave the stake alone.
 */
#include "board/SquareHitObj.h"

#include <algorithm>
#include <stdexcept>

#include "board/BetBoard.h"
#include "board/Chip.h"
#include "table/SlotCatalogue.h"
#include "table/tileBetNums.h"

namespace roulette {

namespace {

const BetSlot& slotNamed(const std::string& key) {
    const BetSlot* slot = SlotCatalogue::find(key);
    if (slot == nullptr) {
        throw std::invalid_argument("no bet slot named '" + key + "'");
    }
    return *slot;
}

}  // namespace

SquareHitObj::SquareHitObj(BetBoard& board, const TilePlacement& placement,
                           std::vector<std::string> looks)
    : Node(placement.key),
      board_(board),
      slot_(&slotNamed(placement.key)),
      linkedNumbers_(tileBetNums::getTileNumbers(placement.key)),
      anchor_(placement.anchor),
      area_(placement.area) {
    setPosition(placement.face.x, placement.face.y);
    setSize(placement.face.w, placement.face.h);
    setLooks(std::move(looks));
    // Registered last, once position, size and looks are set.
    board_.addTile(*this);
}

void SquareHitObj::book(Chip& chip, std::uint32_t amount) {
    stake_ += amount;
    stackChip(chip);
    // The label carries the tile's total: 10 booked onto 25 reads 35.
    chip.setLabel(std::to_string(stake_));
}

void SquareHitObj::stackChip(Chip& chipToStack) {
    stackedCoins_.push_back(&chipToStack);
}

void SquareHitObj::unstackChip(const Chip& chip) {
    std::erase(stackedCoins_, &chip);
}

void SquareHitObj::display_glow_fn() {
    board_.showCoverage(*this);
}

}  // namespace roulette
