#include "game/GameEntry.h"

#include <array>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "game/GameData.h"
#include "game/NumberKey.h"
#include "lobby/LobbyScreen.h"
#include "net/FailureTexts.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "table/WheelNumbers.h"

namespace roulette {

namespace {

// The lobby's controls that a read from the lobby holds back: all lose their handlers, all but
// the package button are also shown out of use (of the sound switch, the button showing).
struct LobbyButton {
    const char* path;
    const char* handler;
    bool disabled;
    bool soundSwitch;
};
constexpr std::array<LobbyButton, 11> kLobbyButtons = {{
    {"lobby_mc.refchips_btn", "onRefChipsFun", true, false},
    {"lobby_mc.logout_btn", "onLogoutFun", true, false},
    {"lobby_mc.profile_btn", "onProfileFun", true, false},
    {"lobby_mc.htp_btn", "onHTPFun", true, false},
    {"lobby_mc.playnow_btn", "onPlayNowFun", true, false},
    {"lobby_mc.pointtrans_btn", "onPointTransFun", true, false},
    {"lobby_mc.report_btn", "onReportFun", true, false},
    {"lobby_mc.comesoon_btn", "onComeSoonFun", true, false},
    {LobbyScreen::kSoundOff, "onSndOffFun", true, true},
    {LobbyScreen::kSoundOn, "onSndOnFun", true, true},
    {"lobby_mc.buy_package", "onBuyPackageFun", false, false},
}};
constexpr std::size_t kHistoryFields = 7;
constexpr unsigned kClosedBelowSeconds = 16;
constexpr double kDisplayChipScale = 0.7;
constexpr double kUnusableAlpha = 0.5;

}  // namespace

void GameEntry::onPlayNowFun() {
    RouletteApp& app = game_.app();
    app.utils.playSound("Click");
    setLobbyMessage("");
    FormFields fields{{"userid", app.playerid}};
    app.services().exchange.send(
        RequestSite::playNowRead, std::move(fields),
        {[this](const std::string& body) { completed_read_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_read_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_read_fn(reason); }},
        app.screenOwner());
    setLobbyMessage(kLoadingText);
    setLobbyWaiting(true);
}

void GameEntry::completed_read_fn(const std::string& body) {
    RouletteApp& app = game_.app();
    if (app.currentScreen() != kLobbyScreen) {
        return;
    }
    ServerReply reply = ServerReply::forSite(RequestSite::playNowRead, body);
    if (reply.refused()) {
        giveLobbyBack(reply.msg());
        return;
    }
    std::optional<GameData> data = GameData::read(reply);
    if (!data) {
        giveLobbyBack(std::string(kInternetConnectionErrorText));
        return;
    }
    setLobbyMessage("");
    storeGameData(*data);
    if (Node* busy = game_.app().screen().find(LobbyScreen::kPlayLoading)) {
        busy->setVisible(false);
    }
    game_.openScreen();
    if (data->form == GameDataForm::CurrentGame) {
        showCurrentGame(true);
    } else {
        showPreviousWin();
    }
}

void GameEntry::IOErrorEvent_read_fn(const std::string&) {
    giveLobbyBack(std::string(kNetworkErrorCapitalText));
}

void GameEntry::securityErrorEvent_read_fn(const std::string&) {
    giveLobbyBack(std::string(kNetworkErrorCapitalText));
}

// The lobby's set-up attaches its handlers again, at most once each.
void GameEntry::giveLobbyBack(const std::string& message) {
    if (game_.app().currentScreen() != kLobbyScreen) {
        return;
    }
    setLobbyWaiting(false);
    game_.app().lobby.lobbyInit();
    setLobbyMessage(message);
}

void GameEntry::setLobbyMessage(const std::string& message) {
    if (auto* field = game_.app().screen().findAs<TextField>(LobbyScreen::kMessage)) {
        field->setText(message);
    }
}

void GameEntry::setLobbyWaiting(bool waiting) {
    Node& lobby = game_.app().screen();
    if (Node* busy = lobby.find(LobbyScreen::kPlayLoading)) {
        busy->setVisible(waiting);
    }
    for (const LobbyButton& button : kLobbyButtons) {
        Node* node = lobby.find(button.path);
        if (node == nullptr) {
            continue;
        }
        bool shows = node->visible() || !button.soundSwitch;
        if (button.disabled && (shows || !waiting)) {
            ControlState::setUsable(*node, !waiting);
        }
        if (waiting) {
            node->removeListener(EventKind::Click, button.handler);
        }
    }
}

void GameEntry::storeGameData(const GameData& data) {
    RouletteApp& app = game_.app();
    app.rouletteBetArr = data.slotAmounts;
    app.currGID = data.gameid;
    app.prevGID = data.prevGameid;
    app.roulettePrevWinNo = data.pwinkey;
    app.payoutAmount = toUnsigned(data.winsAmount);
    app.betAmount = toUnsigned(data.totalBet);
    app.roulettePrevWinNosArr = data.history;
    app.rouletteTimer = data.timer;
    app.chips = data.balance;
    if (data.form == GameDataForm::CurrentGame) {
        app.rouletteWinNo = data.cwinkey;
        app.rouletteWinAmt = data.winsAmount;
        app.rouletteTotalBet = data.totalBet;
        app.rouletteTake = data.take;
        app.timeRemaining = toUnsigned(data.timer);
        app.cbetIn = data.bidInCurrent;
        game_.spin.forgetWinningNumber();
    } else {
        app.roulettePrevWinAmt = data.winsAmount;
        app.roulettePrevTotalBet = data.totalBet;
        app.roulettePrevTake = data.take;
        app.remainingCoins = app.chips;
    }
}

void GameEntry::showCurrentGame(bool fromLobby) {
    RouletteApp& app = game_.app();
    BetBoard* board = game_.board();
    game_.clock.gameInit();
    if (app.timeRemaining < kClosedBelowSeconds) {
        if (fromLobby) {
            dimBackButton();
        }
        board->disable_events();
    }
    if (app.cbetIn) {
        board->disable_events();
        game_.counters.setCoinValues(true);
        displayPrevChipsOnBoard();
    } else if (app.timeRemaining > app.warnSeconds) {
        startWinningNumberGlow();
    }
    showWinningNumberHistory();
}

void GameEntry::showPreviousWin() {
    BetBoard* board = game_.board();
    startWinningNumberGlow();
    board->disable_events();
    // After a spin the board may have closed under an earlier take flag of 0.
    if (game_.app().roulettePrevTake == 1) {
        keepBackButtonLive();
    }
    game_.counters.setCoinValues(true);
    displayPrevChipsOnBoard();
    game_.take.offerTake();
    showWinningNumberHistory();
}

void GameEntry::dimBackButton() {
    if (Node* back = game_.part("betBoard.back_btn")) {
        back->setAlpha(kUnusableAlpha);
        back->setEnabled(false);
        back->removeListener(EventKind::Click, BetBoard::kBackHandler);
    }
}

void GameEntry::keepBackButtonLive() {
    if (Node* back = game_.part("betBoard.back_btn")) {
        ControlState::setUsable(*back, true);
        back->onClick([this](Event&) { game_.onBackFun(); }, BetBoard::kBackHandler);
    }
}

void GameEntry::startWinningNumberGlow() {
    BetBoard* board = game_.board();
    board->isGlow = true;
    board->setWinningNumberGlow(NumberKey::read(game_.app().roulettePrevWinNo));
}

void GameEntry::displayPrevChipsOnBoard() {
    RouletteApp& app = game_.app();
    BetBoard* board = game_.board();
    for (std::size_t i = 0; i < app.rouletteBetArr.size() && i < board->betPosArr.size(); ++i) {
        double amount = app.rouletteBetArr[i];
        if (amount > 0) {
            Chip& chip =
                board->addDisplayChip(*board->betPosArr[i], toUnsigned(amount), kDisplayChipScale);
            app.chipArr1.push_back(&chip);
            app.showPrevChip = &chip;
        }
    }
}

void GameEntry::removePrevChips() {
    RouletteApp& app = game_.app();
    if (BetBoard* board = game_.board()) {
        for (Chip* chip : app.chipArr1) {
            board->removeDisplayChip(*chip);
        }
    }
    app.chipArr1.clear();
    app.showPrevChip = nullptr;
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
    const auto& history = game_.app().roulettePrevWinNosArr;
    for (std::size_t i = 0; i < history.size() && i < kHistoryFields; ++i) {
        TextField* field = game_.text("betBoard.pwn" + std::to_string(i) + "_txt");
        if (field == nullptr) {
            continue;
        }
        field->setText(NumberKey::displayText(history[i]));
        field->setColor(historyRgb(history[i]));
    }
}

}  // namespace roulette
