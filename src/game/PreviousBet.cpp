/*
 * Stores the stakes on the board and puts them back for a repeat. Saving writes three entries: the
 * wire tiles' stakes by position, the board-only stakes by slot key, and the bet total. Loading
 * sets each tile's stake through the board, collects the resulting chips in chipArr2 and moves the
 * total from the credits to the bet. Removal and refund work from chipArr2 and restoredTotal_,
 * which must therefore change together.
 */
#include "game/PreviousBet.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "game/GameScreen.h"
#include "platform/storage/LocalStore.h"
#include "table/SlotCatalogue.h"

namespace roulette {

namespace {

constexpr double kDisplayChipScale = 0.7;

// Takes both stored shapes, since iterating a JSON object visits its values; anything else, null
// included, counts as no stake.
bool anyStake(const nlohmann::json& stakes) {
    if (!stakes.is_array() && !stakes.is_object()) {
        return false;
    }
    return std::any_of(stakes.begin(), stakes.end(), [](const nlohmann::json& stake) {
        return stake.is_number() && stake.get<double>() > 0;
    });
}

}  // namespace

// A game that ended with nothing on the table is stored too; it is nothing to repeat.
bool PreviousBet::holdsBet() const {
    const LocalStore* store = game_.soPrevBet();
    if (store == nullptr || !store->has(kStakesKey)) {
        return false;
    }
    // A positive total alone is not enough: at least one stored stake must be above zero too.
    nlohmann::json total = store->get(kTotalKey).value_or(0);
    if (!total.is_number() || total.get<double>() <= 0) {
        return false;
    }
    return anyStake(store->get(kStakesKey).value_or(nlohmann::json())) ||
           anyStake(store->get(kBoardOnlyKey).value_or(nlohmann::json()));
}

void PreviousBet::saveSOPrevBet() {
    GameRecord& record = game_.record();
    const BetBoard& board = game_.board();
    if (game_.soPrevBet() == nullptr) {
        return;
    }
    nlohmann::json stakes = nlohmann::json::array();
    // Only the position ties a stake to its tile, so loading relies on wireTiles() keeping the
    // same order.
    for (const SquareHitObj* tile : board.wireTiles()) {
        stakes.push_back(tile->stake());
    }
    nlohmann::json boardOnly = nlohmann::json::object();
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (const SquareHitObj* tile = board.tileNamed(slot.key)) {
            boardOnly[slot.key] = tile->stake();
        }
    }
    game_.soPrevBet()->set(kStakesKey, std::move(stakes));
    game_.soPrevBet()->set(kBoardOnlyKey, std::move(boardOnly));
    game_.soPrevBet()->set(kTotalKey, record.betAmount);
    game_.soPrevBet()->flush();
}

void PreviousBet::loadSOPrevBet() {
    GameRecord& record = game_.record();
    BetBoard& board = game_.board();
    if (!holdsBet()) {
        return;
    }
    nlohmann::json stakes = game_.soPrevBet()->get(kStakesKey).value_or(nlohmann::json::array());
    const std::vector<SquareHitObj*>& tiles = board.wireTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Tiles beyond the end of a shorter stored array get null, which restoreStake reads as 0.
        const bool stored = stakes.is_array() && i < stakes.size();
        restoreStake(board, *tiles[i], stored ? stakes[i] : nlohmann::json());
    }
    nlohmann::json boardOnly = game_.soPrevBet()->get(kBoardOnlyKey).value_or(nlohmann::json());
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (SquareHitObj* tile = board.tileNamed(slot.key)) {
            restoreStake(board, *tile,
                         boardOnly.is_object() ? boardOnly.value(slot.key, nlohmann::json())
                                               : nlohmann::json());
        }
    }
    nlohmann::json total = game_.soPrevBet()->get(kTotalKey).value_or(0);
    record.betAmount = total.is_number() ? total.get<std::uint32_t>() : 0;
    restoredTotal_ = record.betAmount;
    // The restored total replaces the bet total and leaves the credits at once: 6000 with a total
    // of 150 becomes 5850.
    record.remainingCoins -= record.betAmount;
    game_.counters.setCoinValues(true);
}

void PreviousBet::restoreStake(BetBoard& board, SquareHitObj& tile, const nlohmann::json& stake) {
    const std::uint32_t amount = stake.is_number() ? stake.get<std::uint32_t>() : 0;
    if (Chip* chip = board.restoreStake(tile, amount, kDisplayChipScale)) {
        chipArr2.push_back(chip->ref());
    }
}

void PreviousBet::removeSOPrevBetChips(bool addChipValues) {
    BetBoard& board = game_.board();
    for (const NodeRef& shown : chipArr2) {
        // A reference that no longer yields a Chip is skipped, neither refunded nor removed.
        auto* chip = shown.getAs<Chip>();
        if (chip == nullptr) {
            continue;
        }
        if (addChipValues) {
            game_.counters.addCoins(chip->chipValue());
        }
        board.removeDisplayChip(*chip);
    }
    chipArr2.clear();
    restoredTotal_ = 0;
    game_.counters.clearBetTotal();
}

void PreviousBet::takeBackRepeatedBet() {
    if (chipArr2.empty()) {
        return;
    }
    // Copied first, because removeSOPrevBetChips sets restoredTotal_ to 0.
    std::uint32_t refund = restoredTotal_;
    game_.board().resetHitTileBetValues();
    // False keeps the chips' values out of the credits; the whole total is added once below.
    removeSOPrevBetChips(false);
    game_.counters.addCoins(refund);
}

void PreviousBet::onPrevBetFun() {
    GameRecord& record = game_.record();
    // The count runs 0, 1, 2 and then back to 0 on the next repeat.
    record.soCounter = record.soCounter >= kRepeatLimit ? 0 : record.soCounter + 1;
    loadSOPrevBet();
    game_.board().submitAllBets();
}

void PreviousBet::forget() {
    if (game_.soPrevBet() != nullptr) {
        game_.soPrevBet()->clear();
        game_.soPrevBet()->flush();
    }
    // Runs even without a store, so the repeat button goes away either way.
    offerRepeat(false);
}

void PreviousBet::offerRepeat(bool offered) {
    game_.board().showRepeatButton(offered);
}

}  // namespace roulette
