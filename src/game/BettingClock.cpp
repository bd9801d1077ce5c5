/*
 * Counts a game's betting time down once a second and acts at fixed points on the way. gameInit
 * loads the credits, hooks up the wheel's buttons and starts the timer; each tick lowers
 * timeRemaining and, while the board is shown, also runs the warning, the cut-off and the number
 * request. When a tick finds no time left, the timer stops and the board is handed over to
 * settlement.
 */
#include "game/BettingClock.h"

#include "board/BetBoard.h"
#include "game/GameScreen.h"
#include "platform/anim/AnimationScope.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Timer.h"
#include "platform/display/TextField.h"
#include "visit/utils.h"

namespace roulette {

namespace {

constexpr double kTickMs = 1000;
constexpr const char* kBetTimeOverText = "Bet time is over.";

}  // namespace

void BettingClock::gameInit() {
    GameRecord& record = game_.record();
    record.remainingCoins = game_.chips();
    game_.parts().time.setColor(kWhite);
    // gameInit runs for each current game shown, so the check keeps one click from being handled
    // several times.
    if (!spinClick_.connected()) {
        spinClick_ = game_.parts().spinButton.connect(
            EventKind::Click, [this](Event&) { game_.spin.spinBtn_clicked(); });
    }
    if (!betViewClick_.connected()) {
        betViewClick_ = game_.parts().betButton.connect(
            EventKind::Click, [this](Event&) { game_.settlement.toggle_betScreen(); });
    }
    game_.counters.setCoinValues(true);
    startTimer();
}

void BettingClock::startTimer() {
    showTime();
    stopTimer();
    game_.clockInterval = game_.animations().timer(kTickMs);
    game_.clockInterval->onTick([this] { tickClock(); });
    game_.clockInterval->start();
}

void BettingClock::stopTimer() {
    if (game_.clockInterval) {
        game_.clockInterval->stop();
        game_.clockInterval.reset();
    }
}

// Time 0 is shown for a full second: from 1, one tick goes to 0 and the next one calls
// startBetting.
void BettingClock::tickClock() {
    GameRecord& record = game_.record();
    if (record.timeRemaining > 0) {
        --record.timeRemaining;
        if (record.showBoard) {
            checkOnBoard(record.timeRemaining);
        }
    } else {
        stopTimer();
        startBetting();
    }
    showTime();
}

void BettingClock::checkOnBoard(unsigned secondsLeft) {
    GameRecord& record = game_.record();
    if (secondsLeft <= record.warnSeconds && secondsLeft >= record.cutoffSeconds &&
        !record.ttSndOnce) {
        game_.playSound("TickTock");
    }
    // Matched exactly, so it fires once per countdown; a clock started at or below the cut-off
    // never closes betting here.
    if (secondsLeft == record.cutoffSeconds) {
        closeBetting();
    }
    if (secondsLeft <= record.cutoffSeconds) {
        game_.parts().time.setColor(kRed);
    }
    if (secondsLeft == kWinningNumberAskedAt) {
        game_.spin.chooseWinningNumber();
    }
}

void BettingClock::closeBetting() {
    GameRecord& record = game_.record();
    record.ttSndOnce = true;
    game_.stopSounds();
    game_.setInfo(kBetTimeOverText);
    BetBoard& board = game_.board();
    board.disable_events();
    // cbetIn comes from the server's bidin_current, so a bet the server already holds is not
    // submitted again.
    if (!board.betPosted() && !record.cbetIn) {
        board.submitAllBets();
    }
    record.chipsEnabled = false;
}

void BettingClock::startBetting() {
    game_.settlement.toggleBetBoard();
    game_.board().resetHitTileBetValues();
    game_.board().disable_events();
    stopTimer();
}

void BettingClock::reenableBets() {
    GameRecord& record = game_.record();
    // The clock stays stopped with the full time set; startTimer or gameInit must set it going.
    stopTimer();
    record.timeRemaining = record.bettingTimeSeconds;
    game_.board().enable_events();
    record.chipsEnabled = true;
    game_.settlement.resetBets();
}

void BettingClock::showTime() {
    game_.parts().time.setText(utils::convertSecondsToMinSecs(game_.record().timeRemaining));
}

}  // namespace roulette
