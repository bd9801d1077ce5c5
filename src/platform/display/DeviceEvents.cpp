/*
 * Translates a textual event name into a DeviceEvent by a linear search through a fixed table.
 */
#include "platform/display/DeviceEvents.h"

#include <utility>

namespace roulette {

std::optional<DeviceEvent> deviceEventFromName(std::string_view name) {
    // Two names lead to NetworkChange, hence ten entries for nine events. The match is exact and
    // case-sensitive: "Back" gives nullopt. Keep the array size equal to the number of entries, as
    // a spare one would match an empty name.
    static constexpr std::array<std::pair<std::string_view, DeviceEvent>, 10> kNames{{
        {"background", DeviceEvent::Background},
        {"foreground", DeviceEvent::Foreground},
        {"exit", DeviceEvent::Exit},
        {"back", DeviceEvent::Back},
        {"home", DeviceEvent::Home},
        {"menu", DeviceEvent::Menu},
        {"network", DeviceEvent::NetworkChange},
        {"networkChange", DeviceEvent::NetworkChange},
        {"landscape", DeviceEvent::OrientationLandscape},
        {"portrait", DeviceEvent::OrientationPortrait},
    }};
    for (const auto& [eventName, event] : kNames) {
        if (eventName == name) {
            return event;
        }
    }
    return std::nullopt;
}

}  // namespace roulette
