/*
 * Carries the board's stakes to the server and reads the game back from it. A submission turns
 * tiles and counters into form fields and remembers the game it was sent for, so that a reply
 * arriving after the game has changed is dropped. A refusal or transport failure takes the chips
 * back, while an accepted bet brings the new balance. A refresh replaces the stored game data and
 * hands over to GameEntry, which shows either the running game or an untaken win.
 */
#include "game/BetSubmission.h"

#include "board/BetBoard.h"
#include "board/SquareHitObj.h"
#include "game/GameData.h"
#include "game/GameScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/text/NumberText.h"
#include "table/SlotCatalogue.h"

namespace roulette {

// Only the bet total moves here; the credits and the tile's stake are not touched.
std::uint32_t BetSubmission::placeBet(std::uint32_t chipValue) {
    game_.record().betAmount += chipValue;
    return chipValue;
}

FormFields BetSubmission::writeFields() {
    GameRecord& record = game_.record();
    FormFields fields{{"userid", game_.playerid()}, {"gameid", record.currGID}};
    const BetBoard& board = game_.board();
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        // Every wire slot sends a field, even for a stake of 0; at() throws if the board has too
        // few tiles for the slot's index.
        const SquareHitObj* tile = board.wireTiles().at(static_cast<std::size_t>(slot.index));
        fields.push_back({slot.key, formatNumber(tile->stake())});
    }
    // The board-only splits have no slot of their own; the server counts them as extra fields.
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        if (const SquareHitObj* tile = board.tileNamed(slot.key)) {
            fields.push_back({slot.key, formatNumber(tile->stake())});
        }
    }
    fields.push_back({"current_balance", formatNumber(record.remainingCoins)});
    fields.push_back({"total_bet", formatNumber(record.betAmount)});
    return fields;
}

void BetSubmission::onWriteFun() {
    GameRecord& record = game_.record();
    game_.playSound("Click");
    game_.setInfo("");
    // The callbacks hold their own copy, since currGID may name another game by the time the reply
    // comes.
    std::string asked = record.currGID;
    game_.exchange().send(
        RequestSite::GameWrite, writeFields(),
        {[this, asked](const std::string& body) { completed_write_fn(body, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_write_fn(reason, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_write_fn(reason, asked); }},
        game_.replies());
    game_.setInfo(kAcceptingText);
    game_.showBusy(true);
}

void BetSubmission::completed_write_fn(const std::string& body, const std::string& askedGame) {
    GameRecord& record = game_.record();
    // Lifted before the game check, so that a late reply for an old game still ends the busy
    // display.
    game_.showBusy(false);
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    ServerReply reply = ServerReply::forSite(RequestSite::GameWrite, body);
    if (reply.unreadable()) {
        game_.showFailure(endpointFor(RequestSite::GameWrite).onUnreadableReply);
        return;
    }
    if (reply.refused()) {
        game_.previousBet.forget();
        game_.counters.clearBetTotal();
        game_.board().clearChips(true);
        game_.previousBet.takeBackRepeatedBet();
        game_.setInfo(reply.msg());
        // With no clock running, no end of betting will come to reopen anything.
        if (!game_.clockInterval) {
            game_.entry.keepBackButtonLive();
        }
        return;
    }
    std::optional<double> balance = reply.number("balance");
    if (!balance) {
        game_.showFailure(endpointFor(RequestSite::GameWrite).onUnreadableReply);
        return;
    }
    game_.setInfo(reply.msg());
    game_.setChips(*balance);
    // gameInit later reloads remainingCoins from chips(), so both must hold the new balance.
    record.remainingCoins = *balance;
}

void BetSubmission::IOErrorEvent_write_fn(const std::string&, const std::string& askedGame) {
    game_.showBusy(false);
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    takeChipsBack();
    game_.showFailure(endpointFor(RequestSite::GameWrite).onTransportOrSecurityFailure);
}

void BetSubmission::takeChipsBack() {
    game_.counters.clearBetTotal();
    game_.board().clearChips(true);
}

void BetSubmission::onReadFun() {
    game_.playSound("Click");
    game_.setInfo("");
    // Cleared by both reply handlers or by dropRefresh, so a caller that discards the reply must
    // call dropRefresh.
    refreshing_ = true;
    game_.exchange().send(RequestSite::GameRead, {{"userid", game_.playerid()}},
                          {[this](const std::string& body) { completed_gameRead_fn(body); },
                           [this](const std::string& reason) { IOErrorEvent_gameRead_fn(reason); },
                           [this](const std::string& reason) { IOErrorEvent_gameRead_fn(reason); }},
                          game_.replies());
    game_.setInfo(GameEntry::kLoadingText);
}

void BetSubmission::completed_gameRead_fn(const std::string& body) {
    GameRecord& record = game_.record();
    refreshing_ = false;
    // Emptied before the reply is judged, so a refused or unreadable one leaves no old stakes for
    // displayPrevChipsOnBoard to draw.
    record.rouletteBetArr.clear();
    ServerReply reply = ServerReply::forSite(RequestSite::GameRead, body);
    if (reply.refused()) {
        game_.setInfo(reply.msg());
        // No clock runs now; a board closed for a win would otherwise leave nothing in use.
        game_.entry.keepBackButtonLive();
        return;
    }
    std::optional<GameData> data = GameData::read(reply);
    if (!data) {
        game_.showFailure(endpointFor(RequestSite::GameRead).onUnreadableReply);
        return;
    }
    game_.setInfo("");
    // The board reopens before this reply; chips placed meanwhile go back, since the game data
    // brings the balance and the stakes that count.
    if (BetBoard& board = game_.board(); !board.chips().empty()) {
        board.clearChips(true);
    }
    // Stored after the chips are cleared, so that the server's balance and bet total have the last
    // word.
    game_.entry.storeGameData(*data);
    if (data->form == GameDataForm::CurrentGame) {
        // False because the player did not come from the lobby: the back button is not dimmed when
        // little time is left.
        game_.entry.showCurrentGame(false);
    } else {
        game_.entry.showPreviousWin();
    }
}

void BetSubmission::IOErrorEvent_gameRead_fn(const std::string&) {
    refreshing_ = false;
    game_.showFailure(endpointFor(RequestSite::GameRead).onTransportOrSecurityFailure);
}

}  // namespace roulette
