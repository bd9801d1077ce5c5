#pragma once

#include <string>
#include <string_view>

#include "game/GameRecord.h"

namespace roulette {

class ImageRenderer;
class LocalStore;
class RandomSource;

// What a visit of the game screen asks of the rest of the app: values in, values out.
class GameHost {
  public:
    virtual ~GameHost() = default;

    virtual void playSound(std::string_view sound) = 0;
    virtual void stopSounds() = 0;
    virtual std::string playerid() const = 0;
    virtual double chips() const = 0;
    virtual void setChips(double chips) = 0;
    // The store of the previous bet; null before the stores are open.
    virtual LocalStore* previousBetStore() = 0;
    // Ends the visit: the lobby shows, with message on its message line.
    virtual void backToLobby(const std::string& message) = 0;
    // The game record, handed back by the visit that ends.
    virtual void keepGameRecord(GameRecord record) = 0;
};

// The platform parts only the game screen uses.
struct GameServices {
    RandomSource& random;
    // Null where nothing can be drawn into an image (the magnifier then shows nothing).
    ImageRenderer* renderer = nullptr;
};

}  // namespace roulette
