#pragma once

#include <string>

namespace roulette {

class GameScreen;
class Node;

// The winning number asked of the server, and the spin of the wheel and the ball onto its
// pocket: two full turns, then a slow-down to a drawn stopping angle while the ball settles
// and drops into the ring.
class WheelSpin {
  public:
    static constexpr double kBallTrackY = -204;
    static constexpr double kBallDrop = 70;
    static constexpr double kBallDropMs = 1000;
    static constexpr int kStoppingAngles = 180;

    explicit WheelSpin(GameScreen& game) : game_(game) {}

    static double getSpinDegree(unsigned number);

    void chooseWinningNumber();
    void startSpin();
    void spinBtn_clicked();
    // A new game has begun: its winning number is not known until the server sends it.
    void forgetWinningNumber() { numberArrived_ = false; }
    bool numberArrived() const { return numberArrived_; }

  private:
    void beginDecel();
    void decelEnded();
    void completed_winread_fn(const std::string& body, const std::string& askedGame);
    void IOErrorEvent_winread_fn(const std::string& reason, const std::string& askedGame);
    // False when the reply cannot be read; a number for another game is left alone.
    bool storeWinningNumber(const std::string& body, const std::string& askedGame);

    GameScreen& game_;
    bool numberArrived_ = false;
};

}  // namespace roulette
