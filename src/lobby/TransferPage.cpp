#include "lobby/TransferPage.h"

#include <algorithm>

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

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
    lobby_.playSound("Click");
    InfoPanel& panel = lobby_.panel;
    panel.turnTo(kTransferPage);
    send_.disconnect();
    panel.setText(kMessage, "");
    TextField& recipient = panel.field(kRecipient);
    TextField& amount = panel.field(kAmount);
    amount.setRestrict("0-9");
    panel.part(kLoading).setVisible(false);
    lobby_.fields().attachUpperCase(recipient);
    lobby_.fields().watch(recipient);
    lobby_.fields().watch(amount);
    panel.attachClose(kClose);
    attachSend();
}

void TransferPage::onTransChipsFun(Event&) {
    InfoPanel& panel = lobby_.panel;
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
        {{"sender", lobby_.playerid()}, {"receiver", recipient}, {"points", *points}},
        [this](const std::string& body) { completed_transfer_fn(body); },
        [this] { IOErrorEvent_transfer_fn(""); });
    holdForReply();
}

void TransferPage::completed_transfer_fn(const std::string& body) {
    InfoPanel& panel = lobby_.panel;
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
        lobby_.setChips(*balance);
        ControlState::showPlaceholder(panel.field(kRecipient));
        ControlState::showPlaceholder(panel.field(kAmount));
    }
    giveBack();
}

void TransferPage::IOErrorEvent_transfer_fn(const std::string&) {
    lobby_.panel.setText(
        kMessage,
        std::string(endpointFor(RequestSite::TransferChips).onTransportOrSecurityFailure.text));
    giveBack();
}

void TransferPage::holdForReply() {
    InfoPanel& panel = lobby_.panel;
    panel.holdForReply(kWaitParts);
    Node& send = panel.part(kSend);
    ControlState::setUsable(send, false);
    send_.disconnect();
}

void TransferPage::giveBack() {
    lobby_.panel.giveBack(kWaitParts);
    attachSend();
}

void TransferPage::attachSend() {
    Node& send = lobby_.panel.part(kSend);
    ControlState::setUsable(send, true);
    if (!send_.connected()) {
        send_ = send.connect(EventKind::Click, [this](Event& e) { onTransChipsFun(e); });
    }
}

}  // namespace roulette
