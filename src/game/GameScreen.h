#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "board/BoardHost.h"
#include "game/BetSubmission.h"
#include "game/BettingClock.h"
#include "game/CoinCounters.h"
#include "game/GameEntry.h"
#include "game/PreviousBet.h"
#include "game/Settlement.h"
#include "game/TakeWinnings.h"
#include "game/WheelSpin.h"

namespace roulette {

class BetBoard;
class Chip;
class LocalStore;
class SquareHitObj;
class Node;
class RouletteApp;
class TextField;

// Screen 4: entering a game, the clock, the bets, the wheel and the settlement. Each concern is
// a part of its own; this object ties them to the app and to the board of the screen showing.
class GameScreen : public BoardHost {
  public:
    static constexpr const char* kBusyIndicator = "betBoard.busy_mc";

    explicit GameScreen(RouletteApp& app);
    ~GameScreen() override;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // The lobby's play-now button: reads the current game, then opens screen 4.
    void onPlayNowFun();
    // Stops the clock, re-arms betting, moves to the lobby and shows message there.
    void backToLobby(const std::string& message);
    // What the board asks of the game.
    void setCoinValues(bool updateBets = true) override;
    void addCoins(std::uint32_t coinAmt) override;
    void removeCoins(std::uint32_t coinAmt) override;
    void clearBetTotal() override;
    void placeBet(Chip& chipToBet, SquareHitObj& betLocation) override;
    void onWriteFun() override;
    bool takesBets() const override;
    // False once the game data of a later game has arrived: an answer for the game asked about
    // then changes nothing, since the new data brought the balance and stakes that count.
    bool isCurrentGame(const std::string& gameid) const;
    void onBackFun() override;
    bool holdsPrevBet() const override;
    void saveSOPrevBet() override;
    void onPrevBetFun() override;
    double& remainingCoins() override;
    std::uint32_t& betAmount() override;
    bool chipsEnabled() const override;
    double& soCounter() override;
    LocalStore* soPrevBet() override;
    double roulettePrevTake() const override;
    const std::string& prevGID() const override;
    const std::string& playerid() const override;
    double& chips() override;

    RouletteApp& app() { return app_; }
    bool showing() const;
    // The board of the game screen showing, else null.
    BetBoard* board();
    // A part of the game screen showing, else null.
    Node* part(std::string_view path);
    TextField* text(std::string_view path);
    void setInfo(const std::string& message);
    // The lobby's busy indicator, at the message line, while the bet or the take is out.
    void showBusy(bool busy);

    // Opens screen 4 with a fresh board; nothing started for an earlier visit acts on it.
    void openScreen();
    // Stops every timer, tween and delay of the game screen and shows the board again.
    void stopEverything();
    // A handler that runs only while the screen visit it was made in lasts.
    std::function<void()> whileShowing(std::function<void()> handler);

    CoinCounters counters;
    BettingClock clock;
    GameEntry entry;
    BetSubmission submission;
    WheelSpin spin;
    Settlement settlement;
    PreviousBet previousBet;
    TakeWinnings take;

  private:
    void leave();

    RouletteApp& app_;
    std::unique_ptr<BetBoard> board_;
};

}  // namespace roulette
