#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/LogoutFlow.h"
#include "account/RememberedPlayer.h"
#include "app/AppRecord.h"
#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "lobby/PackagesPage.h"
#include "platform/display/Connection.h"
#include "platform/display/DeviceEvents.h"
#include "platform/net/ReachabilityProbe.h"
#include "visit/ScreenVisit.h"
#include "visit/utils.h"

namespace roulette {

class LocalStore;
class Node;
struct GameData;

inline constexpr int kLoginScreen = 1;
inline constexpr int kRegistrationScreen = 2;
inline constexpr int kLobbyScreen = 3;
inline constexpr int kGameScreen = 4;

// The application object: the root of what is shown, the app record, the visit of the screen
// showing and the device events. Each screen's code is its visit class, in its subsystem.
class RouletteApp : public AppRecord {
  public:
    RouletteApp(AppServices services, AppSettings settings);
    ~RouletteApp();
    RouletteApp(const RouletteApp&) = delete;
    RouletteApp& operator=(const RouletteApp&) = delete;

    AppServices& services() { return services_; }
    const AppSettings& settings() const { return settings_; }

    // Stage, keep-awake, device events, overlay, stores; then the login screen, or at once
    // the login of the remembered player.
    void start();

    // Ends the visit of the screen showing and starts a visit of screen n (kLoginScreen ..
    // kGameScreen), built afresh from its layout under the network overlay; the caller then
    // runs the screen's set-up.
    Node& gotoScreen(int n);
    int currentScreen() const { return currentScreen_; }  // 0 before the first
    Node& screen();                                       // the root of the current screen
    ScreenVisit* visit() { return visit_.get(); }
    Node& netOverlay();  // net_conn_lost_mc, above every screen

    // The moves between screens, each with its set-up. backToLogin leaves the identity alone.
    void showLogin();
    void backToLogin();
    void showRegistration();
    void showLobby(const std::string& message = "");
    void enterGame(const GameData& data);

    RememberedPlayer remembered();
    LogoutFlow& logout() { return logout_; }
    PackagesPage& packages() { return packages_; }

    // Device events.
    void orientationChangeHandler(DeviceEvent orientation);
    void onNetworkChange();
    void netConnectivity(bool reachable);
    void onDeactivate();
    void onActivate();

    // The current reachability probe.
    std::unique_ptr<ReachabilityProbe> monitor;
    roulette::utils utils;

  private:
    class Hosts;

    void subscribeDeviceEvents();
    void openStores();
    VisitServices visitServices();

    AppServices services_;
    AppSettings settings_;
    std::unique_ptr<Hosts> hosts_;
    LogoutFlow logout_;
    PackagesPage packages_;
    std::unique_ptr<LocalStore> credentialsStore_;
    std::unique_ptr<LocalStore> previousBetStore_;
    Node* screenHolder_ = nullptr;
    Node* overlay_ = nullptr;
    int currentScreen_ = 0;
    std::unique_ptr<ScreenVisit> visit_;
    std::vector<Connection> deviceEvents_;
    Connection activate_;
    Connection deactivate_;
};

}  // namespace roulette
