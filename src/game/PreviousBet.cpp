#include "game/PreviousBet.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "platform/storage/LocalStore.h"
#include "table/SlotCatalogue.h"

namespace roulette {

namespace {

constexpr double kDisplayChipScale = 0.7;

bool anyStake(const nlohmann::json& stakes) {
    if (!stakes.is_array() && !stakes.is_object()) {
        return false;
    }
    return std::ranges::any_of(stakes, [](const nlohmann::json& stake) {
        return stake.is_number() && stake.get<double>() > 0;
    });
}

}  // namespace

// A game that ended with nothing on the table is stored too; it is nothing to repeat.
bool PreviousBet::holdsBet() const {
    const LocalStore* store = game_.app().soPrevBet;
    if (store == nullptr || !store->has(kStakesKey)) {
        return false;
    }
    nlohmann::json total = store->get(kTotalKey).value_or(0);
    if (!total.is_number() || total.get<double>() <= 0) {
        return false;
    }
    return anyStake(store->get(kStakesKey).value_or(nlohmann::json())) ||
           anyStake(store->get(kBoardOnlyKey).value_or(nlohmann::json()));
}

void PreviousBet::saveSOPrevBet() {
    RouletteApp& app = game_.app();
    BetBoard* board = game_.boardIfShowing();
    if (app.soPrevBet == nullptr || board == nullptr) {
        return;
    }
    nlohmann::json stakes = nlohmann::json::array();
    for (const SquareHitObj* tile : board->wireTiles()) {
        stakes.push_back(tile->stake());
    }
    nlohmann::json boardOnly = nlohmann::json::object();
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (const SquareHitObj* tile = board->tileNamed(slot.key)) {
            boardOnly[slot.key] = tile->stake();
        }
    }
    app.soPrevBet->set(kStakesKey, std::move(stakes));
    app.soPrevBet->set(kBoardOnlyKey, std::move(boardOnly));
    app.soPrevBet->set(kTotalKey, app.betAmount);
    app.soPrevBet->flush();
}

void PreviousBet::loadSOPrevBet() {
    RouletteApp& app = game_.app();
    BetBoard* board = game_.boardIfShowing();
    if (!holdsBet() || board == nullptr) {
        return;
    }
    nlohmann::json stakes = app.soPrevBet->get(kStakesKey).value_or(nlohmann::json::array());
    const std::vector<SquareHitObj*>& tiles = board->wireTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const bool stored = stakes.is_array() && i < stakes.size();
        restoreStake(*board, *tiles[i], stored ? stakes[i] : nlohmann::json());
    }
    nlohmann::json boardOnly = app.soPrevBet->get(kBoardOnlyKey).value_or(nlohmann::json());
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (SquareHitObj* tile = board->tileNamed(slot.key)) {
            restoreStake(*board, *tile,
                         boardOnly.is_object() ? boardOnly.value(slot.key, nlohmann::json())
                                               : nlohmann::json());
        }
    }
    nlohmann::json total = app.soPrevBet->get(kTotalKey).value_or(0);
    app.betAmount = total.is_number() ? total.get<std::uint32_t>() : 0;
    restoredTotal_ = app.betAmount;
    app.remainingCoins -= app.betAmount;
    game_.counters.setCoinValues(true);
}

void PreviousBet::restoreStake(BetBoard& board, SquareHitObj& tile, const nlohmann::json& stake) {
    const std::uint32_t amount = stake.is_number() ? stake.get<std::uint32_t>() : 0;
    if (Chip* chip = board.restoreStake(tile, amount, kDisplayChipScale)) {
        chipArr2.push_back(chip);
    }
}

void PreviousBet::removeSOPrevBetChips(bool addChipValues) {
    BetBoard* board = game_.boardIfShowing();
    for (Chip* chip : chipArr2) {
        if (addChipValues) {
            game_.counters.addCoins(chip->chipValue());
        }
        if (board != nullptr) {
            board->removeDisplayChip(*chip);
        }
    }
    chipArr2.clear();
    restoredTotal_ = 0;
    game_.counters.clearBetTotal();
}

void PreviousBet::takeBackRepeatedBet() {
    if (chipArr2.empty()) {
        return;
    }
    std::uint32_t refund = restoredTotal_;
    if (BetBoard* board = game_.boardIfShowing()) {
        board->resetHitTileBetValues();
    }
    removeSOPrevBetChips(false);
    game_.counters.addCoins(refund);
}

void PreviousBet::onPrevBetFun() {
    RouletteApp& app = game_.app();
    app.soCounter = app.soCounter >= kRepeatLimit ? 0 : app.soCounter + 1;
    loadSOPrevBet();
    if (BetBoard* board = game_.boardIfShowing()) {
        board->submitAllBets();
    }
}

void PreviousBet::forget() {
    RouletteApp& app = game_.app();
    if (app.soPrevBet != nullptr) {
        app.soPrevBet->clear();
        app.soPrevBet->flush();
    }
    offerRepeat(false);
}

void PreviousBet::offerRepeat(bool offered) {
    if (BetBoard* board = game_.boardIfShowing()) {
        board->showRepeatButton(offered);
    }
}

}  // namespace roulette
