#include "lobby/BalanceRefresh.h"

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"

namespace roulette {

void BalanceRefresh::onRefChipsFun(Event&) {
    app_.utils.playSound("Click");
    app_.services().exchange.send(
        RequestSite::RefreshChips, {{"username", app_.playerid}},
        {[this](const std::string& body) { completed_refchips_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_refchips_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_refchips_fn(reason); }},
        app_.screenOwner());
    app_.lobby.part(LobbyScreen::kRefreshLoading).setVisible(true);
    Node& button = app_.lobby.part(kButton);
    ControlState::setUsable(button, false);
    button.removeListener(EventKind::Click, kKey);
}

void BalanceRefresh::completed_refchips_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::RefreshChips, body);
    if (std::optional<double> balance = reply.number("balance"); reply.passed() && balance) {
        app_.chips = *balance;
        app_.lobby.showBalance();
    }
    giveButtonBack();
}

void BalanceRefresh::IOErrorEvent_refchips_fn(const std::string&) {
    giveButtonBack();
}

void BalanceRefresh::securityErrorEvent_refchips_fn(const std::string&) {
    giveButtonBack();
}

void BalanceRefresh::giveButtonBack() {
    app_.lobby.part(LobbyScreen::kRefreshLoading).setVisible(false);
    Node& button = app_.lobby.part(kButton);
    ControlState::setUsable(button, true);
    button.onClick([this](Event& e) { onRefChipsFun(e); }, kKey);
}

}  // namespace roulette
