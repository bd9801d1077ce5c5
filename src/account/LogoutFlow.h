#pragma once

#include <cstdint>
#include <string>

#include "platform/display/DeviceEvents.h"
#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;

// Telling the server that the player leaves, and the rule that decides, from
// isLogoutClicked, whether a confirmed logout ends the app.
class LogoutFlow {
  public:
    explicit LogoutFlow(RouletteApp& app) : app_(app) {}

    // Subscribes handleKeys to the Back, Home and Menu keys and NativeExiting to the exit notice.
    void attach();

    void logout_fn();
    // loginsBefore: the logins sent before this logout was.
    void completed_logout_fn(const std::string& body, std::uint64_t loginsBefore);
    void IOErrorEvent_logout_fn(const std::string& reason);
    void securityErrorEvent_logout_fn(const std::string& reason);

    // The lobby's logout button.
    void onLogoutFun(Event& event);
    void handleKeys(DeviceEvent key);
    void NativeExiting();
    // Called by every login that is sent.
    void loginSent() { ++loginsSent_; }

  private:
    void detachLobbyButtons();

    RouletteApp& app_;
    std::uint64_t loginsSent_ = 0;
};

}  // namespace roulette
