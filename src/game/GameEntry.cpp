/*
 * Puts a game data reply into the game record and shows it on the board. storeGameData must run
 * first, as showCurrentGame and showPreviousWin read what it stored. showCurrentGame starts the
 * clock and closes the board when time is short or a bet is in; showPreviousWin closes the board
 * and offers the held win. Stakes known to the server appear as display chips, kept in chipArr1 so
 * that removePrevChips can take them off again.
 */
#include "game/GameEntry.h"

#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "game/GameData.h"
#include "game/GameScreen.h"
#include "game/NumberKey.h"
#include "platform/display/TextField.h"
#include "table/WheelNumbers.h"
#include "visit/ControlState.h"

namespace roulette {

namespace {

constexpr unsigned kClosedBelowSeconds = 16;
constexpr double kDisplayChipScale = 0.7;
constexpr double kUnusableAlpha = 0.5;

}  // namespace

void GameEntry::storeGameData(const GameData& data) {
    GameRecord& record = game_.record();
    record.rouletteBetArr = data.slotAmounts;
    record.currGID = data.gameid;
    record.prevGID = data.prevGameid;
    record.roulettePrevWinNo = data.pwinkey;
    record.payoutAmount = toUnsigned(data.winsAmount);
    record.betAmount = toUnsigned(data.totalBet);
    record.roulettePrevWinNosArr = data.history;
    record.rouletteTimer = data.timer;
    game_.setChips(data.balance);
    if (data.form == GameDataForm::CurrentGame) {
        record.rouletteWinNo = data.cwinkey;
        record.rouletteWinAmt = data.winsAmount;
        record.rouletteTotalBet = data.totalBet;
        record.rouletteTake = data.take;
        // Kept beside rouletteTimer, which holds the value as sent: this copy is the one the clock
        // counts down.
        record.timeRemaining = toUnsigned(data.timer);
        record.cbetIn = data.bidInCurrent;
        game_.spin.forgetWinningNumber();
    } else {
        record.roulettePrevWinAmt = data.winsAmount;
        record.roulettePrevTotalBet = data.totalBet;
        record.roulettePrevTake = data.take;
        // Set directly because showPreviousWin does not start the clock; for a current game
        // gameInit copies the balance from chips().
        record.remainingCoins = data.balance;
    }
}

void GameEntry::showCurrentGame(bool fromLobby) {
    GameRecord& record = game_.record();
    BetBoard& board = game_.board();
    // Runs before the counters are shown below, since it sets remainingCoins from chips().
    game_.clock.gameInit();
    // Below means 15 seconds or fewer: at 16 the board is still open.
    if (record.timeRemaining < kClosedBelowSeconds) {
        if (fromLobby) {
            dimBackButton();
        }
        board.disable_events();
    }
    if (record.cbetIn) {
        board.disable_events();
        game_.counters.setCoinValues(true);
        displayPrevChipsOnBoard();
    } else if (record.timeRemaining > record.warnSeconds) {
        startWinningNumberGlow();
    }
    showWinningNumberHistory();
}

void GameEntry::showPreviousWin() {
    BetBoard& board = game_.board();
    startWinningNumberGlow();
    board.disable_events();
    // After a spin the board may have closed under an earlier take flag of 0.
    if (game_.record().roulettePrevTake == 1) {
        keepBackButtonLive();
    }
    game_.counters.setCoinValues(true);
    displayPrevChipsOnBoard();
    game_.take.offerTake();
    showWinningNumberHistory();
}

// Undone by keepBackButtonLive; the button and the board's answer to back must change together.
void GameEntry::dimBackButton() {
    Node& back = game_.parts().backButton;
    back.setAlpha(kUnusableAlpha);
    back.setEnabled(false);
    game_.board().answerBack(false);
}

void GameEntry::keepBackButtonLive() {
    Node& back = game_.parts().backButton;
    ControlState::setUsable(back, true);
    game_.board().answerBack(true);
}

void GameEntry::startWinningNumberGlow() {
    game_.board().setWinningNumberGlow(NumberKey::read(game_.record().roulettePrevWinNo));
}

void GameEntry::displayPrevChipsOnBoard() {
    GameRecord& record = game_.record();
    BetBoard& board = game_.board();
    const std::vector<SquareHitObj*>& tiles = board.wireTiles();
    // Amount i belongs to wire tile i; the loop ends with the shorter list, so an emptied
    // rouletteBetArr draws nothing.
    for (std::size_t i = 0; i < record.rouletteBetArr.size() && i < tiles.size(); ++i) {
        double amount = record.rouletteBetArr[i];
        if (amount > 0) {
            Chip& chip = board.addDisplayChip(*tiles[i], toUnsigned(amount), kDisplayChipScale);
            game_.chipArr1.push_back(chip.ref());
        }
    }
}

void GameEntry::removePrevChips() {
    for (const NodeRef& shown : game_.chipArr1) {
        if (auto* chip = shown.getAs<Chip>()) {
            game_.board().removeDisplayChip(*chip);
        }
    }
    game_.chipArr1.clear();
    // The bet total goes too, since it counted the stakes these chips stood for.
    game_.counters.clearBetTotal();
}

std::uint32_t GameEntry::historyRgb(const std::string& key) {
    switch (WheelNumbers::historyColor(key)) {
        case HistoryColor::White:
            return kHistoryGreen;
        case HistoryColor::Black:
            return kHistoryBlack;
        case HistoryColor::Red:
            break;
    }
    return kHistoryRed;
}

void GameEntry::showWinningNumberHistory() {
    const auto& history = game_.record().roulettePrevWinNosArr;
    // With fewer numbers than fields, the remaining fields keep their former text and colour.
    for (std::size_t i = 0; i < history.size() && i < GameScreen::kHistoryFields; ++i) {
        TextField* field = game_.parts().history[i];
        field->setText(NumberKey::displayText(history[i]));
        field->setColor(historyRgb(history[i]));
    }
}

}  // namespace roulette
