#include "game/Settlement.h"

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "platform/anim/Animator.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"
#include "table/WheelNumbers.h"

namespace roulette {

namespace {

void stopTimer(std::shared_ptr<Timer>& timer) {
    if (timer) {
        timer->stop();
        timer.reset();
    }
}

void stopTween(std::shared_ptr<Tween>& tween) {
    if (tween) {
        tween->stop();
    }
}

}  // namespace

std::string Settlement::numberLine(unsigned number) {
    const char* colour = "GREEN";
    switch (WheelNumbers::colorOf(number)) {
        case NumberColor::Red:
            colour = "RED";
            break;
        case NumberColor::Black:
            colour = "BLACK";
            break;
        case NumberColor::Green:
            break;
    }
    return WheelNumbers::displayText(number) + " " + colour;
}

void Settlement::checkForWinningNumber(unsigned winningNumber) {
    RouletteApp& app = game_.app();
    winningNumber_ = winningNumber;
    app.lossAmount = app.betAmount;
    app.winAmount = toUnsigned(app.rouletteWinAmt);
    stopTimer(app.delayWinPopInterval);
    app.delayWinPopInterval = app.services().animator.timer(kResultDelayMs, 1);
    app.delayWinPopInterval->onTick(game_.whileShowing([this] { afterSpin(); }));
    app.delayWinPopInterval->start();
}

void Settlement::afterSpin() {
    RouletteApp& app = game_.app();
    stopTimer(app.delayWinPopInterval);
    app.finalAmount = static_cast<double>(app.winAmount) - static_cast<double>(app.lossAmount);
    if (app.finalAmount != 0) {
        const char* picture = app.finalAmount < 0 ? "warningBox.lose_mc" : "warningBox.win_mc";
        if (Node* shown = game_.part(picture)) {
            shown->setVisible(true);
        }
        if (app.finalAmount > 0) {
            app.utils.playSound("Win");
        }
        if (TextField* number = game_.text("warningBox.number_txt")) {
            number->setText(numberLine(winningNumber_));
        }
        flashWarning(formatNumber(app.finalAmount));
    }
    game_.counters.setCoinValues(true);
    stopTimer(app.uiPauseInterval);
    app.uiPauseInterval = app.services().animator.timer(app.afterSpinMSDelay, 1);
    app.uiPauseInterval->onTick(game_.whileShowing([this] { toggleBetBoard(); }));
    app.uiPauseInterval->start();
}

void Settlement::flashWarning(const std::string& boxMessage) {
    RouletteApp& app = game_.app();
    Node* box = game_.part("warningBox");
    if (box == nullptr) {
        return;
    }
    if (TextField* text = game_.text("warningBox.txtWarning")) {
        text->setText(boxMessage);
    }
    box->setVisible(true);
    stopTween(app.warningBoxFadeTween);
    app.warningBoxFadeTween = app.services().animator.tween(
        *box, NodeProperty::Alpha, kFadeFromAlpha, 0, kFadeMs, Easing::QuadOut);
    app.warningBoxFadeTween->onEnd(game_.whileShowing([this] { hideResultBox(); }));
}

void Settlement::hideResultBox() {
    for (const char* path : {"warningBox.lose_mc", "warningBox.win_mc", "warningBox"}) {
        if (Node* part = game_.part(path)) {
            part->setVisible(false);
        }
    }
}

void Settlement::toggle_betScreen() {
    toggleBetBoard();
}

void Settlement::toggleBetBoard() {
    RouletteApp& app = game_.app();
    stopTimer(app.uiPauseInterval);
    app.showBoard = !app.showBoard;
    Node* wheel = game_.part("wheel_mc");
    Node* board = game_.part("betBoard");
    if (wheel == nullptr || board == nullptr) {
        return;
    }
    double shift = app.showBoard ? -kViewDistance : kViewDistance;
    Animator& animator = app.services().animator;
    stopTween(app.wheelTransitionTween);
    stopTween(app.boardTransitionTween);
    app.wheelTransitionTween = animator.tween(*wheel, NodeProperty::Y, wheel->y(),
                                              wheel->y() + shift, kViewSwitchMs, Easing::QuadInOut);
    app.boardTransitionTween = animator.tween(*board, NodeProperty::Y, board->y(),
                                              board->y() + shift, kViewSwitchMs, Easing::QuadInOut);
    if (app.showBoard) {
        app.wheelTransitionTween->onEnd(game_.whileShowing([this] { boardTransition_finish(); }));
    } else {
        app.wheelTransitionTween->onEnd(game_.whileShowing([this] { wheelTransition_finish(); }));
    }
}

void Settlement::wheelTransition_finish() {
    game_.spin.startSpin();
}

void Settlement::boardTransition_finish() {
    RouletteApp& app = game_.app();
    app.ttSndOnce = false;
    game_.clock.stopTimer();
    app.chipsEnabled = true;
    resetBets();
    BetBoard* board = game_.board();
    board->isBetPost = false;
    if (app.cwinStat == "Win" && app.payoutAmount > 0 && app.cbetIn) {
        board->disable_events();
    } else {
        game_.clock.reenableBets();
    }
    chooseBetButtons();
    app.cbetIn = false;
    game_.entry.removePrevChips();
    game_.previousBet.removeSOPrevBetChips();
    game_.submission.onReadFun();
}

void Settlement::chooseBetButtons() {
    bool repeatOffered = game_.app().soCounter < 2 && game_.previousBet.holdsBet();
    game_.previousBet.offerRepeat(repeatOffered);
}

void Settlement::resetBets() {
    RouletteApp& app = game_.app();
    app.betAmount = 0;
    app.winAmount = 0;
    app.finalAmount = 0;
    app.lossAmount = 0;
    if (BetBoard* board = game_.board()) {
        board->clearChips(false);
    }
    game_.counters.setCoinValues(true);
}

}  // namespace roulette
