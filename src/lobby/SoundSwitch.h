#pragma once

#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;

// The two sound buttons of the lobby; exactly one shows, the one that changes the state.
class SoundSwitch {
  public:
    explicit SoundSwitch(RouletteApp& app) : app_(app) {}

    void onSndOffFun(Event& event);
    void onSndOnFun(Event& event);
    // The button that matches utils.soundsOn shows.
    void showState();

  private:
    RouletteApp& app_;
};

}  // namespace roulette
