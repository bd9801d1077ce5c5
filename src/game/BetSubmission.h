#pragma once

#include <string>

#include "platform/net/HttpClient.h"

namespace roulette {

class Chip;
class GameScreen;
class SquareHitObj;

// The stakes of a game booked chip by chip and sent to the server once, and the game refresh
// that reads the game data again on the game screen.
class BetSubmission {
  public:
    static constexpr const char* kAcceptingText = "Please wait while accepting your bet ...";

    explicit BetSubmission(GameScreen& game) : game_(game) {}

    void placeBet(Chip& chipToBet, SquareHitObj& betLocation);
    void onWriteFun();
    void onReadFun();

    // The fields of the bet submission from the board's tiles and the counters.
    FormFields writeFields();

  private:
    void completed_write_fn(const std::string& body);
    void IOErrorEvent_write_fn(const std::string& reason);
    void completed_gameRead_fn(const std::string& body);
    void IOErrorEvent_gameRead_fn(const std::string& reason);
    void takeChipsBack();

    GameScreen& game_;
};

}  // namespace roulette
