#pragma once

namespace roulette {

class RouletteApp;

// Screen 3: the lobby and its info panel.
class LobbyScreen {
public:
    explicit LobbyScreen(RouletteApp& app) : app_(app) {}

    // Runs right after every move to screen 3.
    void lobbyInit();

private:
    RouletteApp& app_;
};

}  // namespace roulette
