#pragma once

#include <cstdint>
#include <string>

#include "platform/net/HttpClient.h"

namespace roulette {

class GameScreen;

// The stakes of a game booked chip by chip and sent to the server once, and the game refresh
// that reads the game data again on the game screen.
class BetSubmission {
  public:
    static constexpr const char* kAcceptingText = "Please wait while accepting your bet ...";

    explicit BetSubmission(GameScreen& game) : game_(game) {}

    // Books a chip's value onto the bet total; the amount booked goes onto its tile.
    std::uint32_t placeBet(std::uint32_t chipValue);
    void onWriteFun();
    void onReadFun();
    // The game refresh is out: the game on the board may be over already.
    bool refreshing() const { return refreshing_; }
    // A refresh whose reply the screen will never see again.
    void dropRefresh() { refreshing_ = false; }

    // The fields of the bet submission from the board's tiles and the counters.
    FormFields writeFields();

  private:
    void completed_write_fn(const std::string& body, const std::string& askedGame);
    void IOErrorEvent_write_fn(const std::string& reason, const std::string& askedGame);
    void completed_gameRead_fn(const std::string& body);
    void IOErrorEvent_gameRead_fn(const std::string& reason);
    void takeChipsBack();

    GameScreen& game_;
    bool refreshing_ = false;
};

}  // namespace roulette
