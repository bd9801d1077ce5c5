#include "game/GameScreen.h"

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "lobby/LobbyScreen.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

void stop(std::shared_ptr<Timer>& timer) {
    if (timer) {
        timer->stop();
        timer.reset();
    }
}

void stop(std::shared_ptr<Tween>& tween) {
    if (tween) {
        tween->stop();
        tween.reset();
    }
}

}  // namespace

GameScreen::GameScreen(RouletteApp& app)
    : counters(*this),
      clock(*this),
      entry(*this),
      submission(*this),
      spin(*this),
      settlement(*this),
      previousBet(*this),
      take(*this),
      app_(app) {
}

GameScreen::~GameScreen() = default;

void GameScreen::onPlayNowFun() {
    entry.onPlayNowFun();
}

void GameScreen::backToLobby(const std::string& message) {
    clock.reenableBets();
    leave();
    if (auto* field = app_.screen().findAs<TextField>(LobbyScreen::kMessage)) {
        field->setText(message);
    }
}

void GameScreen::onBackFun() {
    app_.utils.playSound("Click");
    clock.reenableBets();
    entry.removePrevChips();
    leave();
}

void GameScreen::leave() {
    stopEverything();
    board_.reset();
    app_.gotoScreen(kLobbyScreen);
    app_.lobby.lobbyInit();
}

void GameScreen::setCoinValues(bool updateBets) {
    counters.setCoinValues(updateBets);
}

void GameScreen::addCoins(std::uint32_t coinAmt) {
    counters.addCoins(coinAmt);
}

void GameScreen::removeCoins(std::uint32_t coinAmt) {
    counters.removeCoins(coinAmt);
}

void GameScreen::clearBetTotal() {
    counters.clearBetTotal();
}

void GameScreen::placeBet(Chip& chipToBet, SquareHitObj& betLocation) {
    submission.placeBet(chipToBet, betLocation);
}

void GameScreen::onWriteFun() {
    submission.onWriteFun();
}

bool GameScreen::isCurrentGame(const std::string& gameid) const {
    return app_.currGID == gameid;
}

bool GameScreen::takesBets() const {
    return !submission.refreshing();
}

bool GameScreen::holdsPrevBet() const {
    return previousBet.holdsBet();
}

void GameScreen::saveSOPrevBet() {
    previousBet.saveSOPrevBet();
}

void GameScreen::onPrevBetFun() {
    previousBet.onPrevBetFun();
}

double& GameScreen::remainingCoins() {
    return app_.remainingCoins;
}

std::uint32_t& GameScreen::betAmount() {
    return app_.betAmount;
}

bool GameScreen::chipsEnabled() const {
    return app_.chipsEnabled;
}

double& GameScreen::soCounter() {
    return app_.soCounter;
}

LocalStore* GameScreen::soPrevBet() {
    return app_.soPrevBet;
}

double GameScreen::roulettePrevTake() const {
    return app_.roulettePrevTake;
}

const std::string& GameScreen::prevGID() const {
    return app_.prevGID;
}

const std::string& GameScreen::playerid() const {
    return app_.playerid;
}

double& GameScreen::chips() {
    return app_.chips;
}

bool GameScreen::showing() const {
    return app_.currentScreen() == kGameScreen;
}

BetBoard* GameScreen::board() {
    return showing() ? board_.get() : nullptr;
}

Node* GameScreen::part(std::string_view path) {
    return showing() ? app_.screen().find(path) : nullptr;
}

TextField* GameScreen::text(std::string_view path) {
    return dynamic_cast<TextField*>(part(path));
}

void GameScreen::setInfo(const std::string& message) {
    if (TextField* info = text("betBoard.roulette_info_txt")) {
        info->setText(message);
    }
}

void GameScreen::showBusy(bool busy) {
    if (Node* indicator = part(kBusyIndicator)) {
        indicator->setVisible(busy);
    }
}

void GameScreen::openScreen() {
    stopEverything();
    board_.reset();
    Node& screen = app_.gotoScreen(kGameScreen);
    AppServices& services = app_.services();
    BoardServices boardServices{services.stage, services.animator, services.renderer,
                                [this](std::string_view sound) { app_.utils.playSound(sound); }};
    board_ = std::make_unique<BetBoard>(screen.get("betBoard"), screen.find("magBox"), *this,
                                        std::move(boardServices));
}

void GameScreen::stopEverything() {
    for (auto* timer : {&app_.clockInterval, &app_.delayWinPopInterval, &app_.uiPauseInterval}) {
        stop(*timer);
    }
    for (auto* tween :
         {&app_.spinTween, &app_.ballSpinTween, &app_.ballDropTween, &app_.warningBoxFadeTween,
          &app_.wheelTransitionTween, &app_.boardTransitionTween}) {
        stop(*tween);
    }
    app_.showBoard = true;
    app_.chipArr1.clear();
    app_.showPrevChip = nullptr;
    previousBet.dropChips();
    submission.dropRefresh();
}

std::function<void()> GameScreen::whileShowing(std::function<void()> handler) {
    return [visit = app_.screenOwner().ticket(), handler = std::move(handler)] {
        if (visit.isCurrent()) {
            handler();
        }
    };
}

}  // namespace roulette
