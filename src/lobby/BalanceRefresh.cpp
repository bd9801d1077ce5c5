/*
 * Keeps one balance request out at a time: a click locks the refresh button and shows the loading
 * mark, and each outcome, whether reply, I/O error or security error, goes through giveButtonBack
 * to undo that.
 */
#include "lobby/BalanceRefresh.h"

#include "lobby/LobbyScreen.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "visit/ControlState.h"

namespace roulette {

void BalanceRefresh::onRefChipsFun(Event&) {
    lobby_.playSound("Click");
    lobby_.services().exchange.send(
        RequestSite::RefreshChips, {{"username", lobby_.playerid()}},
        {[this](const std::string& body) { completed_refchips_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_refchips_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_refchips_fn(reason); }},
        lobby_.replies());
    lobby_.parts().refreshLoading.setVisible(true);
    ControlState::setUsable(lobby_.parts().button(LobbyScreen::Button::refreshChips), false);
    lobby_.detachButton(LobbyScreen::Button::refreshChips);
}

void BalanceRefresh::completed_refchips_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::RefreshChips, body);
    // The chips change only when the reply passed and holds a numeric balance; otherwise the old
    // amount stays, and the button still comes back.
    if (std::optional<double> balance = reply.number("balance"); reply.passed() && balance) {
        lobby_.setChips(*balance);
    }
    giveButtonBack();
}

void BalanceRefresh::IOErrorEvent_refchips_fn(const std::string&) {
    giveButtonBack();
}

void BalanceRefresh::securityErrorEvent_refchips_fn(const std::string&) {
    giveButtonBack();
}

// Must mirror the last three steps of onRefChipsFun: a step left out here would leave the button
// dead or the loading mark on.
void BalanceRefresh::giveButtonBack() {
    lobby_.parts().refreshLoading.setVisible(false);
    ControlState::setUsable(lobby_.parts().button(LobbyScreen::Button::refreshChips), true);
    lobby_.attachButton(LobbyScreen::Button::refreshChips);
}

}  // namespace roulette
