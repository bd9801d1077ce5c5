#pragma once

#include <cstdint>
#include <string>

namespace roulette {

class GameScreen;
class Node;
struct GameData;

// Joining the game that the server reports: the game data of both forms stored in the game
// record, the stakes the server holds shown as display chips, the
// history of winning numbers and the glow of the last one.
class GameEntry {
  public:
    static constexpr const char* kLoadingText = "Please wait while loading game data ...";
    // The recent-numbers strip's inks, dark enough to read on its ivory cells.
    static constexpr std::uint32_t kHistoryRed = 0xB3121A;
    static constexpr std::uint32_t kHistoryBlack = 0x000000;
    static constexpr std::uint32_t kHistoryGreen = 0x0B6B35;
    static std::uint32_t historyRgb(const std::string& key);

    explicit GameEntry(GameScreen& game) : game_(game) {}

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
    void dimBackButton();

    GameScreen& game_;
};

}  // namespace roulette
