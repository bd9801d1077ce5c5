/*
 * Offers the winnings of the previous game, requests them from the server and books the answer.
 * offerTake() arms the button and starts a glow that pulses until the button is disabled or the
 * take begins. A click sends the request and holds the take and back buttons while it is out. A
 * passed reply updates the chips, moves the paid amount to the credits if chips are enabled, and
 * has the game data read again.
 */
#include "game/TakeWinnings.h"

#include "board/BetBoard.h"
#include "game/GameScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/anim/AnimationScope.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"

namespace roulette {

void TakeWinnings::offerTake() {
    Node& take = game_.parts().takeButton;
    take.setAlpha(1);
    take.setEnabled(true);
    game_.board().answerTake(true);
    startPulse();
    // The hint only fills an empty line, so a message already there stays readable.
    if (game_.board().info().empty()) {
        game_.setInfo(kTakeHintText);
    }
}

void TakeWinnings::startPulse() {
    Node& glow = game_.parts().takeGlow;
    glow.setAlpha(1);
    glow.setVisible(true);
    pulseTowards(0.15);
}

void TakeWinnings::pulseTowards(double alpha) {
    Node& glow = game_.parts().takeGlow;
    if (pulse_) {
        pulse_->stop();
    }
    // Starts from the present alpha, so a pulse that replaces a running one does not jump.
    pulse_ = game_.animations().tween(glow, NodeProperty::Alpha, glow.alpha(), alpha, kPulseMs,
                                      Easing::QuadInOut);
    pulse_->onEnd([this, alpha] {
        // Checked at the end of each leg, so disabling the button is enough to end the pulse, at
        // the latest one leg later.
        if (!game_.parts().takeButton.enabled()) {
            stopPulse();
            return;
        }
        // The target alternates: after 0.15 comes 1, and after 1 comes 0.15 again.
        pulseTowards(alpha < 1 ? 1 : 0.15);
    });
}

void TakeWinnings::stopPulse() {
    if (pulse_) {
        pulse_->stop();
        pulse_.reset();
    }
    Node& glow = game_.parts().takeGlow;
    glow.setVisible(false);
    glow.setAlpha(1);
}

void TakeWinnings::takeBtn_clicked() {
    game_.playSound("Click");
    onTakeFun();
}

void TakeWinnings::onTakeFun() {
    GameRecord& record = game_.record();
    game_.board().endWinningNumberGlow();
    stopPulse();
    game_.setInfo("");
    // The request names prevGID, since the winnings belong to the game before the current one.
    // Both kinds of failure share one handler.
    game_.exchange().send(RequestSite::Take,
                          {{"gameid", record.prevGID}, {"userid", game_.playerid()}},
                          {[this](const std::string& body) { completed_take_fn(body); },
                           [this](const std::string& reason) { IOErrorEvent_take_fn(reason); },
                           [this](const std::string& reason) { IOErrorEvent_take_fn(reason); }},
                          game_.replies());
    game_.setInfo(kTakingText);
    game_.showBusy(true);
    holdButtons(true);
}

// While a take is out the take and back buttons answer nothing; the take button keeps its look.
void TakeWinnings::holdButtons(bool held) {
    // The node's own state and the board's answer are switched together, so the two agree on
    // whether a press counts.
    game_.parts().takeButton.setEnabled(!held);
    game_.parts().backButton.setEnabled(!held);
    game_.board().answerTake(!held);
    game_.board().answerBack(!held);
}

void TakeWinnings::completed_take_fn(const std::string& body) {
    GameRecord& record = game_.record();
    game_.showBusy(false);
    ServerReply reply = ServerReply::forSite(RequestSite::Take, body);
    if (reply.unreadable()) {
        game_.showFailure(endpointFor(RequestSite::Take).onUnreadableReply);
        return;
    }
    std::optional<double> balance = reply.number("balance");
    // A passed take without a balance is handled like an unreadable reply, as there is no figure
    // to give setChips(). A refusal needs no balance and goes on to show its message.
    if (reply.passed() && !balance) {
        game_.showFailure(endpointFor(RequestSite::Take).onUnreadableReply);
        return;
    }
    game_.setInfo(reply.msg());
    if (reply.passed()) {
        game_.setChips(*balance);
        if (record.chipsEnabled) {
            game_.counters.movePaidToCredits();
        }
        game_.entry.removePrevChips();
        // Runs after the old display chips are gone, so that newly read stakes do not join them.
        game_.submission.onReadFun();
    }
    game_.board().enable_events();
}

// The reason passed in is not used; the words shown come from the endpoint's catalogue entry.
void TakeWinnings::IOErrorEvent_take_fn(const std::string&) {
    game_.showBusy(false);
    game_.showFailure(endpointFor(RequestSite::Take).onTransportOrSecurityFailure);
    holdButtons(false);
    startPulse();
}

}  // namespace roulette
