#pragma once

#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;

// The two sound buttons of the lobby; exactly one shows, the one that changes the state.
class SoundSwitch {
  public:
    explicit SoundSwitch(LobbyScreen& lobby) : lobby_(lobby) {}

    void onSndOffFun(Event& event);
    void onSndOnFun(Event& event);
    // The button that matches utils.soundsOn shows.
    void showState();

  private:
    LobbyScreen& lobby_;
};

}  // namespace roulette
