#pragma once

#include <string>

namespace roulette {

class GameScreen;

// Collecting the win of the previous game that the server holds for the player.
class TakeWinnings {
  public:
    static constexpr const char* kTakingText = "Please wait while taking your winning...";

    explicit TakeWinnings(GameScreen& game) : game_(game) {}

    // The take button opaque, enabled and answering.
    void offerTake();
    void takeBtn_clicked();
    void onTakeFun();

  private:
    void completed_take_fn(const std::string& body);
    void IOErrorEvent_take_fn(const std::string& reason);
    void holdButtons(bool held);

    GameScreen& game_;
};

}  // namespace roulette
