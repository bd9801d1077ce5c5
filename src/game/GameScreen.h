#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "game/BetSubmission.h"
#include "game/BettingClock.h"
#include "game/CoinCounters.h"
#include "game/GameEntry.h"
#include "game/GameHost.h"
#include "game/GameRecord.h"
#include "game/PreviousBet.h"
#include "game/Settlement.h"
#include "game/TakeWinnings.h"
#include "game/WheelSpin.h"
#include "net/Endpoint.h"
#include "platform/display/Connection.h"
#include "platform/display/NodeRef.h"
#include "visit/ScreenVisit.h"

namespace roulette {

class BetBoard;
class LocalStore;
class Node;
class TextField;
class Timer;
class Tween;
struct GameData;

// A visit of screen 4: entering a game, the clock, the bets, the wheel and the settlement. Each
// concern is a part of its own; this object ties them to the host and to the board of the
// visit, which lives exactly as long as the visit.
class GameScreen : public ScreenVisit, public BoardHost {
  public:
    static constexpr std::size_t kHistoryFields = 7;

    // The parts of the screen, bound once when the visit is built.
    struct Parts {
        explicit Parts(Node& root);
        Node& board;
        Node* magBox;
        Node& busy;
        Node& backButton;
        Node& takeButton;
        Node& takeGlow;
        TextField& time;
        TextField& credits;
        TextField& bet;
        TextField& paid;
        std::array<TextField*, kHistoryFields> history;
        Node& spinButton;
        Node& betButton;
        Node& wheelView;
        Node& wheel;
        Node& ball;
        Node& ballImage;
        Node& resultBox;
        Node& loseMark;
        Node& winMark;
        TextField& resultNumber;
        TextField& resultText;
    };

    GameScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
               GameServices gameServices, GameHost& host, GameRecord record);
    ~GameScreen() override;

    // The game data read from the lobby: stored, then the game or the win held shows.
    void enterGame(const GameData& data);
    // Re-arms betting and ends the visit; the lobby shows message.
    void backToLobby(const std::string& message);
    // A failed exchange's words: back to the lobby with them, or on the message line.
    void showFailure(const FailureWords& words);
    // What the board asks of the game.
    void setCoinValues(bool updateBets = true) override;
    void addCoins(std::uint32_t coinAmt) override;
    void removeCoins(std::uint32_t coinAmt) override;
    void clearBetTotal() override;
    std::uint32_t placeBet(std::uint32_t chipValue) override;
    void onWriteFun() override;
    bool takesBets() const override;
    // False once the game data of a later game has arrived: an answer for the game asked about
    // then changes nothing, since the new data brought the balance and stakes that count.
    bool isCurrentGame(const std::string& gameid) const;
    void onBackFun() override;
    void takeBtn_clicked() override { take.takeBtn_clicked(); }
    bool holdsPrevBet() const override;
    void saveSOPrevBet() override;
    void onPrevBetFun() override;
    void forgetRepeats() override;
    double remainingCoins() const override;
    std::uint32_t betAmount() const override;
    bool chipsEnabled() const override;
    double roulettePrevTake() const override;
    // The store of the previous bet; null before the stores are open.
    LocalStore* soPrevBet() const { return host_.previousBetStore(); }
    const std::string& playerid() const;
    double chips() const;

    GameRecord& record() { return record_; }
    const GameRecord& record() const { return record_; }
    const Parts& parts() const { return parts_; }
    BetBoard& board() { return *board_; }
    // The board's message line.
    void setInfo(const std::string& message);
    // The busy indicator, at the message line, while the bet or the take is out.
    void showBusy(bool busy);
    void setChips(double chips);
    void playSound(std::string_view sound) { host_.playSound(sound); }
    void stopSounds() { host_.stopSounds(); }
    ServerExchange& exchange() { return services_.exchange; }
    AnimationScope& animations() { return animations_; }
    RandomSource& random() { return gameServices_.random; }
    using ScreenVisit::replies;

    CoinCounters counters;
    BettingClock clock;
    GameEntry entry;
    BetSubmission submission;
    WheelSpin spin;
    Settlement settlement;
    PreviousBet previousBet;
    TakeWinnings take;

    // The display chips of the stakes the game data brought.
    std::vector<NodeRef> chipArr1;
    // The clock, the result delays, the spin and the view switch, replaced when started again.
    std::shared_ptr<Timer> clockInterval, delayWinPopInterval, uiPauseInterval;
    std::shared_ptr<Tween> spinTween, ballSpinTween, ballDropTween, warningBoxFadeTween,
        wheelTransitionTween, boardTransitionTween;

  private:
    GameHost& host_;
    GameServices gameServices_;
    GameRecord record_;
    std::string playerid_;
    double chips_;
    Parts parts_;
    std::unique_ptr<BetBoard> board_;
};

}  // namespace roulette
