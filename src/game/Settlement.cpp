/*
 * Runs the steps from the known winning number to the next game, each one starting the timer or
 * tween whose callback is the next step. After a delay the net result shows, after a pause the
 * views switch, and then the table is cleared and the game data read again. toggleBetBoard()
 * serves both directions: showBoard decides whether it ends in a new spin or in the clearing of
 * the table. The timers and tweens are held by the game screen, so a restarted step replaces the
 * running one.
 */
#include "game/Settlement.h"

#include "board/BetBoard.h"
#include "game/GameScreen.h"
#include "platform/anim/AnimationScope.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"
#include "table/WheelNumbers.h"

namespace roulette {

namespace {

// Takes the pointer by reference so that the owner's copy is emptied too; an empty pointer is
// accepted.
void stopTimer(std::shared_ptr<Timer>& timer) {
    if (timer) {
        timer->stop();
        timer.reset();
    }
}

// Leaves the stopped tween in place, as the callers assign a new one straight afterwards.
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
    GameRecord& record = game_.record();
    winningNumber_ = winningNumber;
    // The whole stake counts as lost here, so winAmount has to be the gross return for afterSpin()
    // to arrive at the net result.
    record.lossAmount = record.betAmount;
    record.winAmount = toUnsigned(record.rouletteWinAmt);
    // Without this a second call would leave two timers running and afterSpin() would run twice.
    stopTimer(game_.delayWinPopInterval);
    game_.delayWinPopInterval = game_.animations().timer(kResultDelayMs, 1);
    game_.delayWinPopInterval->onTick([this] { afterSpin(); });
    game_.delayWinPopInterval->start();
}

void Settlement::afterSpin() {
    GameRecord& record = game_.record();
    stopTimer(game_.delayWinPopInterval);
    // Both sides become double before subtracting: a win of 0 on a bet of 50 gives -50, where
    // unsigned arithmetic would wrap to 4294967246.
    record.finalAmount =
        static_cast<double>(record.winAmount) - static_cast<double>(record.lossAmount);
    // Breaking even, such as 50 won on a bet of 50, shows no box and plays no sound, but the board
    // still returns.
    if (record.finalAmount != 0) {
        const GameScreen::Parts& parts = game_.parts();
        (record.finalAmount < 0 ? parts.loseMark : parts.winMark).setVisible(true);
        if (record.finalAmount > 0) {
            game_.playSound("Win");
        }
        parts.resultNumber.setText(numberLine(winningNumber_));
        flashWarning(formatNumber(record.finalAmount));
    }
    game_.counters.setCoinValues(true);
    stopTimer(game_.uiPauseInterval);
    game_.uiPauseInterval = game_.animations().timer(record.afterSpinMSDelay, 1);
    game_.uiPauseInterval->onTick([this] { toggleBetBoard(); });
    game_.uiPauseInterval->start();
}

void Settlement::flashWarning(const std::string& boxMessage) {
    Node& box = game_.parts().resultBox;
    game_.parts().resultText.setText(boxMessage);
    box.setVisible(true);
    stopTween(game_.warningBoxFadeTween);
    // With the fade starting at 2 and easing out, alpha stays above 1 for roughly the first 1.5 of
    // the 5 seconds, which delays the visible fading.
    game_.warningBoxFadeTween = game_.animations().tween(box, NodeProperty::Alpha, kFadeFromAlpha,
                                                         0, kFadeMs, Easing::QuadOut);
    game_.warningBoxFadeTween->onEnd([this] { hideResultBox(); });
}

// Both marks are hidden whichever was on, because afterSpin() only turns one on and would
// otherwise show it beside the last one.
void Settlement::hideResultBox() {
    const GameScreen::Parts& parts = game_.parts();
    for (Node* part : {&parts.loseMark, &parts.winMark, &parts.resultBox}) {
        part->setVisible(false);
    }
}

void Settlement::toggle_betScreen() {
    toggleBetBoard();
}

void Settlement::toggleBetBoard() {
    GameRecord& record = game_.record();
    stopTimer(game_.uiPauseInterval);
    // Flipped before the shift is chosen, so the flag already names the view being brought in.
    record.showBoard = !record.showBoard;
    Node* wheel = &game_.parts().wheelView;
    Node* board = &game_.parts().board;
    // Both views move by the same amount. If the board is at 0 and the wheel at -600, showing the
    // wheel takes them to 600 and 0. The targets are relative to the current positions, so both
    // views should be at rest.
    double shift = record.showBoard ? -kViewDistance : kViewDistance;
    AnimationScope& animator = game_.animations();
    stopTween(game_.wheelTransitionTween);
    stopTween(game_.boardTransitionTween);
    game_.wheelTransitionTween = animator.tween(
        *wheel, NodeProperty::Y, wheel->y(), wheel->y() + shift, kViewSwitchMs, Easing::QuadInOut);
    game_.boardTransitionTween = animator.tween(
        *board, NodeProperty::Y, board->y(), board->y() + shift, kViewSwitchMs, Easing::QuadInOut);
    // One callback is enough, as both tweens have the same length.
    if (record.showBoard) {
        game_.wheelTransitionTween->onEnd([this] { boardTransition_finish(); });
    } else {
        game_.wheelTransitionTween->onEnd([this] { wheelTransition_finish(); });
    }
}

void Settlement::wheelTransition_finish() {
    game_.spin.startSpin();
}

void Settlement::boardTransition_finish() {
    GameRecord& record = game_.record();
    record.ttSndOnce = false;
    game_.clock.stopTimer();
    record.chipsEnabled = true;
    resetBets();
    BetBoard& board = game_.board();
    board.forgetPostedBet();
    // The board stays shut only for a win on a bet that was in and has a payout waiting to be
    // taken. cbetIn is read here and so must not be cleared earlier.
    if (record.cwinStat == "Win" && record.payoutAmount > 0 && record.cbetIn) {
        board.disable_events();
    } else {
        game_.clock.reenableBets();
    }
    chooseBetButtons();
    record.cbetIn = false;
    game_.entry.removePrevChips();
    game_.previousBet.removeSOPrevBetChips();
    // Comes last so that the fresh game data meets an empty table and a reset bet.
    game_.submission.onReadFun();
}

void Settlement::chooseBetButtons() {
    // Counts 0 and 1 offer the repeat and 2 does not, in line with PreviousBet::kRepeatLimit.
    bool repeatOffered = game_.record().soCounter < 2 && game_.previousBet.holdsBet();
    game_.previousBet.offerRepeat(repeatOffered);
}

// payoutAmount is left alone, because boardTransition_finish() tests it after this call.
void Settlement::resetBets() {
    GameRecord& record = game_.record();
    record.betAmount = 0;
    record.winAmount = 0;
    record.finalAmount = 0;
    record.lossAmount = 0;
    game_.board().clearChips(false);
    game_.counters.setCoinValues(true);
}

}  // namespace roulette
