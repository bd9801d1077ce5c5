#pragma once

#include <memory>
#include <string>

namespace roulette {

class GameScreen;
class Tween;

// Collecting the win of the previous game that the server holds for the player.
class TakeWinnings {
  public:
    static constexpr const char* kTakingText = "Please wait while taking your winning...";
    static constexpr const char* kTakeHintText = "Tap TAKE WIN to collect your win.";
    static constexpr const char* kGlowPart = "betBoard.take_glow";
    static constexpr double kPulseMs = 700;

    explicit TakeWinnings(GameScreen& game) : game_(game) {}

    // The take button opaque, enabled and answering.
    void offerTake();
    void takeBtn_clicked();
    void onTakeFun();

  private:
    void completed_take_fn(const std::string& body);
    void IOErrorEvent_take_fn(const std::string& reason);
    void holdButtons(bool held);
    // The halo behind the take button fades in and out for as long as the take answers.
    void startPulse();
    void stopPulse();
    void pulseTowards(double alpha);

    GameScreen& game_;
    std::shared_ptr<Tween> pulse_;
};

}  // namespace roulette
