#include "game/BetSubmission.h"

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "game/GameData.h"
#include "net/FailureTexts.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/text/NumberText.h"
#include "table/SlotCatalogue.h"

namespace roulette {

void BetSubmission::placeBet(Chip& chipToBet, SquareHitObj& betLocation) {
    RouletteApp& app = game_.app();
    app.betAmount += chipToBet.chipValue();
    betLocation.totalBetValue += chipToBet.chipValue();
    betLocation.stackChip(chipToBet);
    chipToBet.setLabel(formatNumber(betLocation.totalBetValue));
}

FormFields BetSubmission::writeFields() {
    RouletteApp& app = game_.app();
    FormFields fields{{"userid", app.playerid}, {"gameid", app.currGID}};
    BetBoard* board = game_.board();
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        SquareHitObj* tile = board->betPosArr.at(static_cast<std::size_t>(slot.index));
        fields.push_back({slot.key, formatNumber(tile->totalBetValue)});
    }
    // The board-only splits have no slot of their own; the server counts them as extra fields.
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (SquareHitObj* tile = board->tileNamed(slot.key)) {
            fields.push_back({slot.key, formatNumber(tile->totalBetValue)});
        }
    }
    fields.push_back({"current_balance", formatNumber(app.remainingCoins)});
    fields.push_back({"total_bet", formatNumber(app.betAmount)});
    return fields;
}

void BetSubmission::onWriteFun() {
    RouletteApp& app = game_.app();
    app.utils.playSound("Click");
    game_.setInfo("");
    std::string asked = app.currGID;
    app.services().exchange.send(
        RequestSite::gameWrite, writeFields(),
        {[this, asked](const std::string& body) { completed_write_fn(body, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_write_fn(reason, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_write_fn(reason, asked); }},
        app.screenOwner());
    game_.setInfo(kAcceptingText);
    game_.showBusy(true);
}

void BetSubmission::completed_write_fn(const std::string& body, const std::string& askedGame) {
    RouletteApp& app = game_.app();
    game_.showBusy(false);
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    ServerReply reply = ServerReply::forSite(RequestSite::gameWrite, body);
    if (reply.unreadable()) {
        game_.backToLobby(std::string(kInternetConnectionErrorText));
        return;
    }
    if (reply.refused()) {
        game_.previousBet.forget();
        game_.counters.clearBetTotal();
        if (BetBoard* board = game_.board()) {
            board->clearChips(true);
        }
        game_.previousBet.takeBackRepeatedBet();
        game_.setInfo(reply.msg());
        // With no clock running, no end of betting will come to reopen anything.
        if (!app.clockInterval) {
            game_.entry.keepBackButtonLive();
        }
        return;
    }
    std::optional<double> balance = reply.number("balance");
    if (!balance) {
        game_.backToLobby(std::string(kInternetConnectionErrorText));
        return;
    }
    game_.setInfo(reply.msg());
    app.chips = *balance;
    app.remainingCoins = app.chips;
}

void BetSubmission::IOErrorEvent_write_fn(const std::string&, const std::string& askedGame) {
    game_.showBusy(false);
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    takeChipsBack();
    game_.backToLobby(std::string(kNetworkErrorCapitalText));
}

void BetSubmission::takeChipsBack() {
    game_.counters.clearBetTotal();
    if (BetBoard* board = game_.board()) {
        board->clearChips(true);
    }
}

void BetSubmission::onReadFun() {
    RouletteApp& app = game_.app();
    app.utils.playSound("Click");
    game_.setInfo("");
    refreshing_ = true;
    app.services().exchange.send(
        RequestSite::gameRead, {{"userid", app.playerid}},
        {[this](const std::string& body) { completed_gameRead_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_gameRead_fn(reason); },
         [this](const std::string& reason) { IOErrorEvent_gameRead_fn(reason); }},
        app.screenOwner());
    game_.setInfo(GameEntry::kLoadingText);
}

void BetSubmission::completed_gameRead_fn(const std::string& body) {
    RouletteApp& app = game_.app();
    refreshing_ = false;
    app.rouletteBetArr.clear();
    ServerReply reply = ServerReply::forSite(RequestSite::gameRead, body);
    if (reply.refused()) {
        game_.setInfo(reply.msg());
        // No clock runs now; a board closed for a win would otherwise leave nothing in use.
        game_.entry.keepBackButtonLive();
        return;
    }
    std::optional<GameData> data = GameData::read(reply);
    if (!data) {
        game_.backToLobby(std::string(kInternetConnectionErrorText));
        return;
    }
    game_.setInfo("");
    // The board reopens before this reply; chips placed meanwhile go back, since the game data
    // brings the balance and the stakes that count.
    BetBoard* board = game_.board();
    if (board != nullptr && !board->chipArr.empty()) {
        board->clearChips(true);
    }
    game_.entry.storeGameData(*data);
    if (data->form == GameDataForm::CurrentGame) {
        game_.entry.showCurrentGame(false);
    } else {
        game_.entry.showPreviousWin();
    }
}

void BetSubmission::IOErrorEvent_gameRead_fn(const std::string&) {
    refreshing_ = false;
    game_.backToLobby(std::string(kNetworkErrorCapitalText));
}

}  // namespace roulette
