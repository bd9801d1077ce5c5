#include "account/LogoutFlow.h"

#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Device.h"

namespace roulette {

void LogoutFlow::attach() {
    std::size_t i = 0;
    for (DeviceEvent key : {DeviceEvent::Back, DeviceEvent::Home, DeviceEvent::Menu}) {
        keys_[i++] = events_.connect(key, [this, key] { handleKeys(key); });
    }
    exit_ = events_.connect(DeviceEvent::Exit, [this] { NativeExiting(); });
}

void LogoutFlow::logout_fn() {
    const std::uint64_t loginsBefore = loginsSent_;
    exchange_.sendUnowned(
        RequestSite::Logout, {{"username", host_.username()}},
        {[this, loginsBefore](const std::string& body) { completed_logout_fn(body, loginsBefore); },
         [this](const std::string& reason) { IOErrorEvent_logout_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_logout_fn(reason); }});
}

// A login sent after this logout makes its confirmation stale: it must not end the session of
// the player who has just logged in.
void LogoutFlow::completed_logout_fn(const std::string& body, std::uint64_t loginsBefore) {
    if (ServerReply::forSite(RequestSite::Logout, body).passed() && !host_.logoutClicked() &&
        loginsBefore == loginsSent_) {
        device_.exitApp();
    }
}

void LogoutFlow::IOErrorEvent_logout_fn(const std::string&) {
}

void LogoutFlow::securityErrorEvent_logout_fn(const std::string&) {
}

// Leaving the lobby ends its visit, and with it every handler of its buttons.
void LogoutFlow::onLogoutFun(Event&) {
    host_.playSound("Click");
    host_.setLogoutClicked(true);
    logout_fn();
    host_.showLoginAfterLogout();
}

void LogoutFlow::handleKeys(DeviceEvent) {
    host_.setLogoutClicked(false);
    logout_fn();
}

void LogoutFlow::NativeExiting() {
    host_.stopLifecycleNotices();
    exit_.disconnect();
    device_.keepAwake(false);
    if (host_.logoutClicked()) {
        device_.exitApp();
        return;
    }
    logout_fn();
}

}  // namespace roulette
