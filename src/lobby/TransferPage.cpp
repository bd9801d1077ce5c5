/*
 * Runs the chip transfer form from opening the page to showing the server's answer.
 * onPointTransFun binds the freshly built page, and each SEND click then goes through
 * onTransChipsFun, which checks the form, asks for confirmation and, on a second click with the
 * same form, sends. While the request is out the button has no handler; both outcome handlers end
 * in giveBack, which arms it again. The request id outlives a failed exchange or an unreadable
 * answer, so a repeat of the same transfer carries the same id.
 */
#include "lobby/TransferPage.h"

#include <algorithm>

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/RequestId.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

namespace roulette {

TransferPage::Parts::Parts(Node& page)
    : recipient(page.getAs<TextField>(kRecipient)),
      amount(page.getAs<TextField>(kAmount)),
      send(page.get(kSend)),
      message(page.getAs<TextField>(kMessage)),
      loading(page.get(kLoading)),
      close(page.get(kClose)) {
}

// An empty text passes the digit test and gives "0", "007" gives "7" and "1a" gives none.
std::optional<std::string> TransferPage::amountOf(const std::string& typed) {
    if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t first = typed.find_first_not_of('0');
    return first == std::string::npos ? "0" : typed.substr(first);
}

std::string TransferPage::confirmationText(const std::string& points,
                                           const std::string& recipient) {
    return "Send " + points + (points == "1" ? " chip" : " chips") + " to " + recipient +
           "? Press SEND again to confirm.";
}

void TransferPage::onPointTransFun(Event&) {
    lobby_.playSound("Click");
    InfoPanel& panel = lobby_.panel;
    parts_.emplace(panel.turnTo(kTransferPage));
    // attachSend leaves a live connection alone, so the one to the earlier page's button must go
    // first, or the new button would get no handler.
    send_.disconnect();
    parts_->message.setText("");
    parts_->amount.setRestrict("0-9");
    awaitingConfirmation_.clear();
    amountRefused_ = parts_->amount.connect(
        EventKind::Refused, [this](Event&) { parts_->message.setText(kWholeChipsText); });
    parts_->loading.setVisible(false);
    lobby_.fields().attachUpperCase(parts_->recipient);
    lobby_.fields().watch(parts_->recipient);
    lobby_.fields().watch(parts_->amount);
    panel.attachClose(parts_->close);
    attachSend();
}

void TransferPage::onTransChipsFun(Event&) {
    const std::string& recipient = parts_->recipient.text();
    if (recipient.empty() || recipient == "player id") {
        parts_->message.setText("Please enter valid player id.");
        return;
    }
    std::optional<std::string> points = amountOf(parts_->amount.text());
    if (!points || *points == "0") {
        parts_->message.setText("Transfer point shouldn't be zero");
        return;
    }
    // The line break keeps the two parts apart: without it "a1" with 23 and "a12" with 3 would
    // both read "a123". The stripped amount is used, so 050 and 50 count as the same transfer.
    std::string transfer = recipient + '\n' + *points;
    if (awaitingConfirmation_ != transfer) {
        awaitingConfirmation_ = transfer;
        parts_->message.setText(confirmationText(*points, recipient));
        return;
    }
    // One confirmation covers one send, so a repeat after a failure asks again.
    awaitingConfirmation_.clear();
    parts_->message.setText("");
    const std::string& requestId = retry_.idFor(transfer);
    lobby_.panel.send(
        RequestSite::TransferChips,
        {{"sender", lobby_.playerid()},
         {"receiver", recipient},
         {"points", *points},
         {RequestId::kField, requestId}},
        [this](const std::string& body) { completed_transfer_fn(body); },
        [this] { IOErrorEvent_transfer_fn(""); });
    holdForReply();
}

void TransferPage::completed_transfer_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::TransferChips, body);
    std::optional<double> balance = reply.number("balance");
    // A success without the new balance cannot be shown as one: the chips may have moved.
    if (reply.unreadable() || (reply.passed() && !balance)) {
        parts_->message.setText(
            std::string(endpointFor(RequestSite::TransferChips).onUnreadableReply.text));
        giveBack();
        return;
    }
    // A refusal settles the request too, so the same form sent again gets a new id.
    retry_.forget();
    parts_->message.setText(reply.msg());
    if (reply.passed()) {
        lobby_.setChips(*balance);
        ControlState::showPlaceholder(parts_->recipient);
        ControlState::showPlaceholder(parts_->amount);
    }
    giveBack();
}

// Whether the chips moved is unknown here, so retry_ keeps its id.
void TransferPage::IOErrorEvent_transfer_fn(const std::string&) {
    parts_->message.setText(
        std::string(endpointFor(RequestSite::TransferChips).onTransportOrSecurityFailure.text));
    giveBack();
}

void TransferPage::holdForReply() {
    lobby_.panel.holdForReply(waitParts());
    ControlState::setUsable(parts_->send, false);
    send_.disconnect();
}

void TransferPage::giveBack() {
    lobby_.panel.giveBack(waitParts());
    attachSend();
}

void TransferPage::attachSend() {
    ControlState::setUsable(parts_->send, true);
    // With two handlers on the button, one click would both ask and confirm.
    if (!send_.connected()) {
        send_ = parts_->send.connect(EventKind::Click, [this](Event& e) { onTransChipsFun(e); });
    }
}

}  // namespace roulette
