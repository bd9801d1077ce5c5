#pragma once

#include "platform/display/Connection.h"

namespace roulette {

class GameScreen;

// The one-second betting clock of a running game: the warning ticks, the cut-off with its
// automatic submission, the winning-number request and the hand-over to the wheel.
class BettingClock {
  public:
    static constexpr unsigned kWhite = 0xFFFFFF;
    static constexpr unsigned kRed = 0xFF6B5E;
    static constexpr unsigned kWinningNumberAskedAt = 5;

    explicit BettingClock(GameScreen& game) : game_(game) {}

    void gameInit();
    void startTimer();
    void stopTimer();
    void tickClock();
    void startBetting();
    void reenableBets();

  private:
    void checkOnBoard(unsigned secondsLeft);
    void closeBetting();
    void showTime();

    GameScreen& game_;
    // The wheel's spin button and the switch back to the board.
    Connection spinClick_;
    Connection betViewClick_;
};

}  // namespace roulette
