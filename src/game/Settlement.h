#pragma once

#include <string>

namespace roulette {

class GameScreen;

// After the spin: the net result in a fading box, the board's return over the wheel, the
// table cleared and the game data read again for the next game.
class Settlement {
  public:
    static constexpr double kResultDelayMs = 2000;
    static constexpr double kViewDistance = 600;
    static constexpr double kViewSwitchMs = 3000;
    static constexpr double kFadeFromAlpha = 2;
    static constexpr double kFadeMs = 5000;

    explicit Settlement(GameScreen& game) : game_(game) {}

    // The winning number as the result box names it: "17 BLACK", "00 GREEN".
    static std::string numberLine(unsigned number);

    void checkForWinningNumber(unsigned winningNumber);
    void afterSpin();
    void flashWarning(const std::string& boxMessage);
    void toggleBetBoard();
    void toggle_betScreen();
    void resetBets();

  private:
    void wheelTransition_finish();
    void boardTransition_finish();
    void chooseBetButtons();
    void hideResultBox();

    GameScreen& game_;
    unsigned winningNumber_ = 0;
};

}  // namespace roulette
