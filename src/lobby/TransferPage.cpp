#include "lobby/TransferPage.h"

#include <algorithm>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr PageWaitParts kWaitParts{TransferPage::kMessage, TransferPage::kLoading,
                                   TransferPage::kClose};

}  // namespace

std::optional<std::string> TransferPage::amountOf(const std::string& typed) {
    if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t first = typed.find_first_not_of('0');
    return first == std::string::npos ? "0" : typed.substr(first);
}

void TransferPage::onPointTransFun(Event&) {
    app_.utils.playSound("Click");
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kTransferPage);
    panel.setText(kMessage, "");
    TextField& recipient = panel.field(kRecipient);
    TextField& amount = panel.field(kAmount);
    amount.setRestrict("0-9");
    panel.part(kLoading).setVisible(false);
    app_.attachUpperCase(recipient);
    app_.watchField(recipient);
    app_.watchField(amount);
    panel.attachClose(kClose);
    attachSend();
}

void TransferPage::onTransChipsFun(Event&) {
    InfoPanel& panel = app_.lobby.panel;
    const std::string& recipient = panel.field(kRecipient).text();
    if (recipient.empty() || recipient == "player id") {
        panel.setText(kMessage, "Please enter valid player id.");
        return;
    }
    std::optional<std::string> points = amountOf(panel.field(kAmount).text());
    if (!points || *points == "0") {
        panel.setText(kMessage, "Transfer point shouldn't be zero");
        return;
    }
    panel.setText(kMessage, "");
    panel.send(
        RequestSite::TransferChips,
        {{"sender", app_.playerid}, {"receiver", recipient}, {"points", *points}},
        [this](const std::string& body) { completed_transfer_fn(body); },
        [this] { IOErrorEvent_transfer_fn(""); });
    holdForReply();
}

void TransferPage::completed_transfer_fn(const std::string& body) {
    InfoPanel& panel = app_.lobby.panel;
    ServerReply reply = ServerReply::forSite(RequestSite::TransferChips, body);
    std::optional<double> balance = reply.number("balance");
    // A success without the new balance cannot be shown as one: the chips may have moved.
    if (reply.unreadable() || (reply.passed() && !balance)) {
        panel.setText(kMessage,
                      std::string(endpointFor(RequestSite::TransferChips).onUnreadableReply.text));
        giveBack();
        return;
    }
    panel.setText(kMessage, reply.msg());
    if (reply.passed()) {
        app_.chips = *balance;
        app_.lobby.showBalance();
        ControlState::showPlaceholder(panel.field(kRecipient));
        ControlState::showPlaceholder(panel.field(kAmount));
    }
    giveBack();
}

void TransferPage::IOErrorEvent_transfer_fn(const std::string&) {
    app_.lobby.panel.setText(
        kMessage,
        std::string(endpointFor(RequestSite::TransferChips).onTransportOrSecurityFailure.text));
    giveBack();
}

void TransferPage::holdForReply() {
    InfoPanel& panel = app_.lobby.panel;
    panel.holdForReply(kWaitParts);
    Node& send = panel.part(kSend);
    ControlState::setUsable(send, false);
    send.removeListener(EventKind::Click, kSendKey);
}

void TransferPage::giveBack() {
    app_.lobby.panel.giveBack(kWaitParts);
    attachSend();
}

void TransferPage::attachSend() {
    Node& send = app_.lobby.panel.part(kSend);
    ControlState::setUsable(send, true);
    send.onClick([this](Event& e) { onTransChipsFun(e); }, kSendKey);
}

}  // namespace roulette
