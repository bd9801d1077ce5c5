#pragma once

#include <string>

namespace roulette {

// Plays named sound clips once each.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::string& name) = 0;
    virtual void stopAll() = 0;
};

}  // namespace roulette
