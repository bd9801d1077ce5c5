#pragma once

#include <string>

namespace roulette {

class RouletteApp;

// Screen 4: entering a game, the clock, the bets, the wheel and the settlement.
class GameScreen {
public:
    explicit GameScreen(RouletteApp& app) : app_(app) {}

    // The lobby's play-now button: reads the current game, then opens screen 4.
    void onPlayNowFun();
    // Stops the clock, re-arms betting, moves to the lobby and shows message there.
    void backToLobby(const std::string& message);

private:
    RouletteApp& app_;
};

}  // namespace roulette
