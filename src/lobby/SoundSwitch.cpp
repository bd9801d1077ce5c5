/*
 * Both handlers set the host's sound state, play the same sound and let showState pick the visible
 * button from lobby_.soundsOn(), not from the value just set.
 */
#include "lobby/SoundSwitch.h"

#include "lobby/LobbyScreen.h"

namespace roulette {

void SoundSwitch::onSndOffFun(Event&) {
    lobby_.host().setSoundsOn(false);
    lobby_.playSound("SndOFF");
    showState();
}

void SoundSwitch::onSndOnFun(Event&) {
    lobby_.host().setSoundsOn(true);
    lobby_.playSound("SndOFF");
    showState();
}

void SoundSwitch::showState() {
    bool on = lobby_.soundsOn();
    lobby_.parts().button(LobbyScreen::Button::soundOff).setVisible(on);
    lobby_.parts().button(LobbyScreen::Button::soundOn).setVisible(!on);
}

}  // namespace roulette
