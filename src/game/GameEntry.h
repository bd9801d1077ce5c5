#pragma once

#include <string>

namespace roulette {

class GameScreen;
class Node;
struct GameData;

// Joining the game that the server reports: the read from the lobby, the game data of both
// forms stored in the app record, the stakes the server holds shown as display chips, the
// history of winning numbers and the glow of the last one.
class GameEntry {
  public:
    static constexpr const char* kLoadingText = "Please wait while loading game data ...";

    explicit GameEntry(GameScreen& game) : game_(game) {}

    void onPlayNowFun();

    // Both forms, from the lobby or from the game screen's refresh.
    void storeGameData(const GameData& data);
    // Form A on a board that shows: the clock starts; form B: the take is offered.
    void showCurrentGame(bool fromLobby);
    void showPreviousWin();

    void displayPrevChipsOnBoard();
    void removePrevChips();
    void showWinningNumberHistory();
    void startWinningNumberGlow();
    // The back button in use whatever the board's state: the way out of a screen that waits.
    void keepBackButtonLive();

  private:
    void completed_read_fn(const std::string& body);
    void IOErrorEvent_read_fn(const std::string& reason);
    void securityErrorEvent_read_fn(const std::string& reason);
    void giveLobbyBack(const std::string& message);
    void setLobbyMessage(const std::string& message);
    void setLobbyWaiting(bool waiting);
    void dimBackButton();

    GameScreen& game_;
};

}  // namespace roulette
