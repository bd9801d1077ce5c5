#include "lobby/SoundSwitch.h"

#include "app/RouletteApp.h"

namespace roulette {

void SoundSwitch::onSndOffFun(Event&) {
    app_.utils.soundsOn = false;
    app_.utils.playSound("SndOFF");
    showState();
}

void SoundSwitch::onSndOnFun(Event&) {
    app_.utils.soundsOn = true;
    app_.utils.playSound("SndOFF");
    showState();
}

void SoundSwitch::showState() {
    bool on = app_.utils.soundsOn;
    app_.lobby.part(LobbyScreen::kSoundOff).setVisible(on);
    app_.lobby.part(LobbyScreen::kSoundOn).setVisible(!on);
}

}  // namespace roulette
