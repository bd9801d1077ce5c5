/*
 * Carries one visit to the game screen: it builds the board, binds the layout's parts and passes
 * the board's requests on to the object that handles each concern. Those objects hold a reference
 * to this screen and share their state through record(), parts() and board(). The record is moved
 * in at construction and moved back to the host by the destructor, so in between it must be
 * changed only here. The player's chips are a local copy that setChips() also writes to the host.
 */
#include "game/GameScreen.h"

#include "board/BetBoard.h"
#include "game/GameData.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

// The paths run from "betBoard.pwn0_txt" to "betBoard.pwn6_txt", so raising kHistoryFields
// requires a matching field in the layout.
std::array<TextField*, GameScreen::kHistoryFields> historyFields(Node& root) {
    std::array<TextField*, GameScreen::kHistoryFields> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = &root.getAs<TextField>("betBoard.pwn" + std::to_string(i) + "_txt");
    }
    return fields;
}

}  // namespace

// The references point into the node tree and stay usable only while that tree lives. magBox is
// looked up with find() and kept as a pointer, which goes to the board as it is.
GameScreen::Parts::Parts(Node& root)
    : board(root.get("betBoard")),
      magBox(root.find("magBox")),
      busy(root.get("betBoard.busy_mc")),
      backButton(root.get("betBoard.back_btn")),
      takeButton(root.get("betBoard.take_btn")),
      takeGlow(root.get(TakeWinnings::kGlowPart)),
      time(root.getAs<TextField>("betBoard.time_txt")),
      credits(root.getAs<TextField>("betBoard.credit_txt")),
      bet(root.getAs<TextField>("betBoard.bet_txt")),
      paid(root.getAs<TextField>("betBoard.paid_txt")),
      history(historyFields(root)),
      spinButton(root.get("spinBtn")),
      betButton(root.get("btnBet")),
      wheelView(root.get("wheel_mc")),
      wheel(root.get("wheel_mc.wheel")),
      ball(root.get("wheel_mc.ball")),
      ballImage(root.get("wheel_mc.ball.ballIMG")),
      resultBox(root.get("warningBox")),
      loseMark(root.get("warningBox.lose_mc")),
      winMark(root.get("warningBox.win_mc")),
      resultNumber(root.getAs<TextField>("warningBox.number_txt")),
      resultText(root.getAs<TextField>("warningBox.txtWarning")) {
}

// Members initialise in declaration order, so counters through take receive *this before record_,
// parts_ and board_ exist. Their constructors may keep the reference but must not call through it.
GameScreen::GameScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                       GameServices gameServices, GameHost& host, GameRecord record)
    : ScreenVisit(holder, std::move(layout), services),
      counters(*this),
      clock(*this),
      entry(*this),
      submission(*this),
      spin(*this),
      settlement(*this),
      previousBet(*this),
      take(*this),
      host_(host),
      gameServices_(gameServices),
      record_(std::move(record)),
      playerid_(host.playerid()),
      chips_(host.chips()),
      parts_(root()) {
    // The sound callback captures this, so the board must not outlive the screen.
    BoardServices boardServices{services_.stage, services_.animator, gameServices_.renderer,
                                [this](std::string_view sound) { host_.playSound(sound); }};
    // The board comes last because it is handed *this as its host and may need the record and the
    // parts.
    board_ =
        std::make_unique<BetBoard>(parts_.board, parts_.magBox, *this, std::move(boardServices));
}

// The board shows again at the next visit.
GameScreen::~GameScreen() {
    // Animations stop first because their callbacks use the board and the record, which the next
    // steps take away.
    animations_.stopAll();
    board_.reset();
    record_.showBoard = true;
    // Nothing may read record_ after this move.
    host_.keepGameRecord(std::move(record_));
}

void GameScreen::enterGame(const GameData& data) {
    entry.storeGameData(data);
    // Any form other than CurrentGame is treated as the previous win, so a further form would need
    // its own branch.
    if (data.form == GameDataForm::CurrentGame) {
        entry.showCurrentGame(true);
    } else {
        entry.showPreviousWin();
    }
}

// The last thing the visit does: the lobby's visit replaces it.
void GameScreen::backToLobby(const std::string& message) {
    // Betting is re-armed ahead of the host call that ends the visit.
    clock.reenableBets();
    host_.backToLobby(message);
}

void GameScreen::showFailure(const FailureWords& words) {
    if (words.backToLobby) {
        backToLobby(std::string(words.text));
    } else {
        setInfo(std::string(words.text));
    }
}

// Leaves without going through backToLobby() because the display chips of the stakes have to be
// taken off as well, while the board still exists.
void GameScreen::onBackFun() {
    playSound("Click");
    clock.reenableBets();
    entry.removePrevChips();
    host_.backToLobby("");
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

std::uint32_t GameScreen::placeBet(std::uint32_t chipValue) {
    return submission.placeBet(chipValue);
}

void GameScreen::onWriteFun() {
    submission.onWriteFun();
}

bool GameScreen::isCurrentGame(const std::string& gameid) const {
    return record_.currGID == gameid;
}

// This is separate from chipsEnabled(): a refresh in progress shuts out bets whatever that flag
// says.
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

// PreviousBet::onPrevBetFun() raises this count and Settlement offers a repeat only below 2, so
// zero makes both repeats available again.
void GameScreen::forgetRepeats() {
    record_.soCounter = 0;
}

double GameScreen::remainingCoins() const {
    return record_.remainingCoins;
}

std::uint32_t GameScreen::betAmount() const {
    return record_.betAmount;
}

bool GameScreen::chipsEnabled() const {
    return record_.chipsEnabled;
}

double GameScreen::roulettePrevTake() const {
    return record_.roulettePrevTake;
}

const std::string& GameScreen::playerid() const {
    return playerid_;
}

double GameScreen::chips() const {
    return chips_;
}

// Both copies change together, since chips() answers from the local one and does not ask the host.
void GameScreen::setChips(double chips) {
    chips_ = chips;
    host_.setChips(chips);
}

// Needs board_, so it can be called only between the end of the constructor and the start of the
// destructor.
void GameScreen::setInfo(const std::string& message) {
    board_->setInfo(message);
}

void GameScreen::showBusy(bool busy) {
    parts_.busy.setVisible(busy);
}

}  // namespace roulette
