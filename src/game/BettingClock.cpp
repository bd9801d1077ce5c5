#include "game/BettingClock.h"

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "platform/anim/Animator.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr double kTickMs = 1000;
constexpr const char* kBetTimeOverText = "Bet time is over.";

}  // namespace

void BettingClock::gameInit() {
    RouletteApp& app = game_.app();
    app.remainingCoins = app.chips;
    if (TextField* time = game_.text("betBoard.time_txt")) {
        time->setColor(kWhite);
    }
    if (Node* spinBtn = game_.part("spinBtn")) {
        spinBtn->onClick([this](Event&) { game_.spin.spinBtn_clicked(); }, "spinBtn_clicked");
    }
    if (Node* btnBet = game_.part("btnBet")) {
        btnBet->onClick([this](Event&) { game_.settlement.toggle_betScreen(); },
                        "toggle_betScreen");
    }
    game_.counters.setCoinValues(true);
    startTimer();
}

void BettingClock::startTimer() {
    RouletteApp& app = game_.app();
    showTime();
    stopTimer();
    app.clockInterval = app.services().animator.timer(kTickMs);
    app.clockInterval->onTick(game_.whileShowing([this] { tickClock(); }));
    app.clockInterval->start();
}

void BettingClock::stopTimer() {
    RouletteApp& app = game_.app();
    if (app.clockInterval) {
        app.clockInterval->stop();
        app.clockInterval.reset();
    }
}

void BettingClock::tickClock() {
    RouletteApp& app = game_.app();
    if (app.currentScreen() != kGameScreen) {
        return;
    }
    if (app.timeRemaining > 0) {
        --app.timeRemaining;
        if (app.showBoard) {
            checkOnBoard(app.timeRemaining);
        }
    } else {
        stopTimer();
        startBetting();
    }
    showTime();
}

void BettingClock::checkOnBoard(unsigned secondsLeft) {
    RouletteApp& app = game_.app();
    if (secondsLeft <= app.warnSeconds && secondsLeft >= app.cutoffSeconds && !app.ttSndOnce) {
        app.utils.playSound("TickTock");
    }
    if (secondsLeft == app.cutoffSeconds) {
        closeBetting();
    }
    if (secondsLeft <= app.cutoffSeconds) {
        if (TextField* time = game_.text("betBoard.time_txt")) {
            time->setColor(kRed);
        }
    }
    if (secondsLeft == kWinningNumberAskedAt) {
        game_.spin.chooseWinningNumber();
    }
}

void BettingClock::closeBetting() {
    RouletteApp& app = game_.app();
    app.ttSndOnce = true;
    app.utils.stopAll();
    game_.setInfo(kBetTimeOverText);
    BetBoard* board = game_.boardIfShowing();
    if (board != nullptr) {
        board->disable_events();
        if (!board->betPosted() && !app.cbetIn) {
            board->submitAllBets();
        }
    }
    app.chipsEnabled = false;
}

void BettingClock::startBetting() {
    game_.settlement.toggleBetBoard();
    if (BetBoard* board = game_.boardIfShowing()) {
        board->resetHitTileBetValues();
        board->disable_events();
    }
    stopTimer();
}

void BettingClock::reenableBets() {
    RouletteApp& app = game_.app();
    stopTimer();
    app.timeRemaining = app.bettingTimeSeconds;
    if (BetBoard* board = game_.boardIfShowing()) {
        board->enable_events();
    }
    app.chipsEnabled = true;
    game_.settlement.resetBets();
}

void BettingClock::showTime() {
    if (TextField* time = game_.text("betBoard.time_txt")) {
        time->setText(utils::convertSecondsToMinSecs(game_.app().timeRemaining));
    }
}

}  // namespace roulette
