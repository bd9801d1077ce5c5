#include "platform/sdl/DeviceKeys.h"

#include <array>

namespace roulette {

namespace {

struct KeyRule {
    SDL_Keycode sym;
    DeviceEvent event;
    Uint16 mods = 0;  // KMOD_ALT means either Alt key; lock keys never count
};

constexpr std::array kPhoneKeys{
    KeyRule{SDLK_ESCAPE, DeviceEvent::Back},
    KeyRule{SDLK_MENU, DeviceEvent::Menu},
    KeyRule{SDLK_APPLICATION, DeviceEvent::Menu},
};

constexpr std::array kDesktopKeys{
    KeyRule{SDLK_LEFT, DeviceEvent::Back, KMOD_ALT},
    KeyRule{SDLK_HOME, DeviceEvent::Home, KMOD_ALT},
    KeyRule{SDLK_F10, DeviceEvent::Menu},
    KeyRule{SDLK_MENU, DeviceEvent::Menu},
};

// Each of Ctrl, Shift, Alt and GUI held exactly as the rule asks, on either side.
bool modsMatch(Uint16 held, Uint16 wanted) {
    for (Uint16 group :
         {Uint16(KMOD_CTRL), Uint16(KMOD_SHIFT), Uint16(KMOD_ALT), Uint16(KMOD_GUI)}) {
        if (((held & group) != 0) != ((wanted & group) != 0)) {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
std::optional<DeviceEvent> find(const std::array<KeyRule, N>& rules, const SDL_Keysym& key,
                                bool withMods) {
    for (const KeyRule& rule : rules) {
        if (rule.sym == key.sym && (!withMods || modsMatch(key.mod, rule.mods))) {
            return rule.event;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<DeviceEvent> DeviceKeys::eventFor(const SDL_Keysym& key) const {
    switch (key.scancode) {
        case SDL_SCANCODE_AC_BACK:
            return DeviceEvent::Back;
        case SDL_SCANCODE_AC_HOME:
            return DeviceEvent::Home;
        default:
            break;
    }
    // A phone's keys count whatever else is held, as they always have.
    return form_ == DeviceForm::Phone ? find(kPhoneKeys, key, false)
                                      : find(kDesktopKeys, key, true);
}

}  // namespace roulette
