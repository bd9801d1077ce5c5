#include "game/TakeWinnings.h"

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"

namespace roulette {

namespace {

constexpr const char* kTakeButton = "betBoard.take_btn";
constexpr const char* kBackButton = "betBoard.back_btn";
constexpr const char* kTakeHandler = BetBoard::kTakeHandler;
constexpr const char* kBackHandler = BetBoard::kBackHandler;

}  // namespace

void TakeWinnings::offerTake() {
    if (Node* take = game_.part(kTakeButton)) {
        take->setAlpha(1);
        take->setEnabled(true);
        take->onClick([this](Event&) { takeBtn_clicked(); }, kTakeHandler);
        startPulse();
        if (BetBoard* board = game_.boardIfShowing(); board != nullptr && board->info().empty()) {
            game_.setInfo(kTakeHintText);
        }
    }
}

void TakeWinnings::startPulse() {
    if (Node* glow = game_.part(kGlowPart)) {
        glow->setAlpha(1);
        glow->setVisible(true);
        pulseTowards(0.15);
    }
}

void TakeWinnings::pulseTowards(double alpha) {
    Node* glow = game_.part(kGlowPart);
    if (glow == nullptr) {
        return;
    }
    if (pulse_) {
        pulse_->stop();
    }
    pulse_ = game_.app().services().animator.tween(*glow, NodeProperty::Alpha, glow->alpha(), alpha,
                                                   kPulseMs, Easing::QuadInOut);
    pulse_->onEnd([this, alpha] {
        Node* take = game_.part(kTakeButton);
        if (take == nullptr || !take->enabled()) {
            stopPulse();
            return;
        }
        pulseTowards(alpha < 1 ? 1 : 0.15);
    });
}

void TakeWinnings::stopPulse() {
    if (pulse_) {
        pulse_->stop();
        pulse_.reset();
    }
    if (Node* glow = game_.part(kGlowPart)) {
        glow->setVisible(false);
        glow->setAlpha(1);
    }
}

void TakeWinnings::takeBtn_clicked() {
    game_.app().utils.playSound("Click");
    onTakeFun();
}

void TakeWinnings::onTakeFun() {
    RouletteApp& app = game_.app();
    if (BetBoard* board = game_.boardIfShowing()) {
        board->endWinningNumberGlow();
    }
    stopPulse();
    game_.setInfo("");
    app.services().exchange.send(
        RequestSite::Take, {{"gameid", app.prevGID}, {"userid", app.playerid}},
        {[this](const std::string& body) { completed_take_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_take_fn(reason); },
         [this](const std::string& reason) { IOErrorEvent_take_fn(reason); }},
        app.screenOwner());
    game_.setInfo(kTakingText);
    game_.showBusy(true);
    holdButtons(true);
}

// While a take is out the take and back buttons answer nothing; the take button keeps its look.
void TakeWinnings::holdButtons(bool held) {
    if (Node* take = game_.part(kTakeButton)) {
        take->setEnabled(!held);
        if (held) {
            take->removeListener(EventKind::Click, kTakeHandler);
        } else {
            take->onClick([this](Event&) { takeBtn_clicked(); }, kTakeHandler);
        }
    }
    if (Node* back = game_.part(kBackButton)) {
        back->setEnabled(!held);
        if (held) {
            back->removeListener(EventKind::Click, kBackHandler);
        } else {
            back->onClick([this](Event&) { game_.onBackFun(); }, kBackHandler);
        }
    }
}

void TakeWinnings::completed_take_fn(const std::string& body) {
    RouletteApp& app = game_.app();
    game_.showBusy(false);
    ServerReply reply = ServerReply::forSite(RequestSite::Take, body);
    if (reply.unreadable()) {
        game_.showFailure(endpointFor(RequestSite::Take).onUnreadableReply);
        return;
    }
    std::optional<double> balance = reply.number("balance");
    if (reply.passed() && !balance) {
        game_.showFailure(endpointFor(RequestSite::Take).onUnreadableReply);
        return;
    }
    game_.setInfo(reply.msg());
    if (reply.passed()) {
        app.chips = *balance;
        if (app.chipsEnabled) {
            game_.counters.movePaidToCredits();
        }
        game_.entry.removePrevChips();
        game_.submission.onReadFun();
    }
    if (BetBoard* board = game_.boardIfShowing()) {
        board->enable_events();
    }
}

void TakeWinnings::IOErrorEvent_take_fn(const std::string&) {
    game_.showBusy(false);
    game_.showFailure(endpointFor(RequestSite::Take).onTransportOrSecurityFailure);
    holdButtons(false);
    startPulse();
}

}  // namespace roulette
