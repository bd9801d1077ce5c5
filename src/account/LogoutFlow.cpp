#include "account/LogoutFlow.h"

#include <array>
#include <string_view>

#include "app/RouletteApp.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Device.h"
#include "platform/display/Node.h"

namespace roulette {

namespace {

constexpr const char* kKeysKey = "handleKeys";

constexpr std::array<std::string_view, 11> kLobbyButtons = {
    "refchips_btn", "sndoff_btn",     "sndon_btn",  "logout_btn",   "profile_btn", "htp_btn",
    "playnow_btn",  "pointtrans_btn", "report_btn", "comesoon_btn", "buy_package"};

Node* findByName(Node& node, std::string_view name) {
    if (node.name() == name) {
        return &node;
    }
    for (const auto& child : node.children()) {
        if (Node* found = findByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void LogoutFlow::attach() {
    DeviceEvents& events = app_.services().deviceEvents;
    for (DeviceEvent key : {DeviceEvent::Back, DeviceEvent::Home, DeviceEvent::Menu}) {
        events.add(
            key, [this, key] { handleKeys(key); }, kKeysKey);
    }
    events.add(
        DeviceEvent::Exit, [this] { NativeExiting(); }, RouletteApp::kExitKey);
}

void LogoutFlow::logout_fn() {
    const std::uint64_t loginsBefore = loginsSent_;
    app_.services().exchange.sendUnowned(
        RequestSite::Logout, {{"username", app_.username}},
        {[this, loginsBefore](const std::string& body) { completed_logout_fn(body, loginsBefore); },
         [this](const std::string& reason) { IOErrorEvent_logout_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_logout_fn(reason); }});
}

// A login sent after this logout makes its confirmation stale: it must not end the session of
// the player who has just logged in.
void LogoutFlow::completed_logout_fn(const std::string& body, std::uint64_t loginsBefore) {
    if (ServerReply::forSite(RequestSite::Logout, body).passed() && !app_.isLogoutClicked &&
        loginsBefore == loginsSent_) {
        app_.services().device.exitApp();
    }
}

void LogoutFlow::IOErrorEvent_logout_fn(const std::string&) {
}

void LogoutFlow::securityErrorEvent_logout_fn(const std::string&) {
}

void LogoutFlow::onLogoutFun(Event&) {
    app_.utils.playSound("Click");
    detachLobbyButtons();
    app_.isLogoutClicked = true;
    logout_fn();
    app_.login.remembered().forget();
    app_.gotoScreen(kLoginScreen);
    app_.login.loginInit();
}

void LogoutFlow::detachLobbyButtons() {
    for (std::string_view name : kLobbyButtons) {
        if (Node* button = findByName(app_.screen(), name)) {
            button->removeAllListeners();
        }
    }
}

void LogoutFlow::handleKeys(DeviceEvent) {
    app_.isLogoutClicked = false;
    logout_fn();
}

void LogoutFlow::NativeExiting() {
    DeviceEvents& events = app_.services().deviceEvents;
    events.remove(DeviceEvent::Foreground, RouletteApp::kActivateKey);
    events.remove(DeviceEvent::Background, RouletteApp::kDeactivateKey);
    events.remove(DeviceEvent::Exit, RouletteApp::kExitKey);
    app_.services().device.keepAwake(false);
    if (app_.isLogoutClicked) {
        app_.services().device.exitApp();
        return;
    }
    logout_fn();
}

}  // namespace roulette
