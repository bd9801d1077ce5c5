#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/ListenerList.h"

namespace roulette {

enum class DeviceEvent {
    Background,  // the app lost the foreground (minimised, hidden)
    Foreground,  // it came back
    Exit,        // the platform is closing the app
    Back,
    Home,
    Menu,
    NetworkChange,
    OrientationLandscape,
    OrientationPortrait,
};

std::optional<DeviceEvent> deviceEventFromName(std::string_view name);

// What the device tells the app. The platform backend raises them; app code only listens.
class DeviceEvents {
  public:
    ListenerId add(DeviceEvent event, std::function<void()> handler, std::string key = {}) {
        return list(event).add([h = std::move(handler)] { h(); }, std::move(key));
    }
    [[nodiscard]] Connection connect(DeviceEvent event, std::function<void()> handler) {
        return list(event).connect([h = std::move(handler)] { h(); });
    }
    bool remove(DeviceEvent event, ListenerId id) { return list(event).remove(id); }
    bool remove(DeviceEvent event, const std::string& key) { return list(event).remove(key); }
    bool has(DeviceEvent event, const std::string& key) const {
        return lists_[index(event)].has(key);
    }
    void raise(DeviceEvent event) { list(event).call(); }

  private:
    static constexpr std::size_t kCount = 9;
    static std::size_t index(DeviceEvent event) { return static_cast<std::size_t>(event); }
    ListenerList<>& list(DeviceEvent event) { return lists_[index(event)]; }

    std::array<ListenerList<>, kCount> lists_;
};

}  // namespace roulette
