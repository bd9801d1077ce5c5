#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/Connection.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/Event.h"

namespace roulette {

class Device;
class ServerExchange;

// What the logout asks of the rest of the app: values in, values out.
class LogoutHost {
  public:
    virtual ~LogoutHost() = default;

    virtual void playSound(std::string_view sound) = 0;
    virtual std::string username() const = 0;
    virtual bool logoutClicked() const = 0;
    virtual void setLogoutClicked(bool clicked) = 0;
    // The device forgets the player, and the login screen shows afresh.
    virtual void showLoginAfterLogout() = 0;
    // The app stops listening for going to the background and coming back.
    virtual void stopLifecycleNotices() = 0;
};

// Telling the server that the player leaves, and the rule that decides, from
// isLogoutClicked, whether a confirmed logout ends the app. Lives as long as the app.
class LogoutFlow {
  public:
    LogoutFlow(ServerExchange& exchange, Device& device, DeviceEvents& events, LogoutHost& host)
        : exchange_(exchange), device_(device), events_(events), host_(host) {}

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
    ServerExchange& exchange_;
    Device& device_;
    DeviceEvents& events_;
    LogoutHost& host_;
    std::uint64_t loginsSent_ = 0;
    std::array<Connection, 3> keys_;
    Connection exit_;
};

}  // namespace roulette
