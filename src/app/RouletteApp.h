#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "account/LoginScreen.h"
#include "account/LogoutFlow.h"
#include "account/RegistrationScreen.h"
#include "app/AppRecord.h"
#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/utils.h"
#include "game/GameScreen.h"
#include "lobby/LobbyScreen.h"
#include "net/ReplyOwner.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/Event.h"
#include "platform/display/NodeRef.h"
#include "platform/net/ReachabilityProbe.h"

namespace roulette {

class LocalStore;
class Node;
class TextField;
class Tween;

inline constexpr int kLoginScreen = 1;
inline constexpr int kRegistrationScreen = 2;
inline constexpr int kLobbyScreen = 3;
inline constexpr int kGameScreen = 4;

// The application object: the root of what is shown, the app record, the four screens and
// the device events. The screens' own handlers live in their subsystems below.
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

    // Builds screen n (kLoginScreen .. kGameScreen) afresh from its layout and shows it under
    // the network overlay; the caller then runs the screen's set-up. Replies owed to the
    // screen left are dropped from now on.
    Node& gotoScreen(int n);
    int currentScreen() const { return currentScreen_; }  // 0 before the first
    Node& screen();                                       // the root of the current screen
    // The current visit of the screen; send a screen's requests under it.
    const ReplyOwner& screenOwner() const { return screenOwner_; }
    Node& netOverlay();  // net_conn_lost_mc, above every screen

    // Placeholder fields. watchField attaches both focus handlers (at most once) to a field
    // named in the placeholder table; unwatchField detaches them while a request is out.
    void watchField(TextField& field);
    void unwatchField(TextField& field);
    void onFocusINFun(Event& event);
    void onFocusOUTFun(Event& event);
    // Change handler: the whole text of the field in upper case.
    void toUpperCase(Event& event);
    void attachUpperCase(TextField& field);

    // The login fields glide up while the soft keyboard is open.
    void attachSoftKeyboardLift();
    void detachSoftKeyboardLift();
    void SfotKeyBoardActivate(Event& event);
    void SfotKeyBoardDeactivate(Event& event);

    // Device events.
    void orientationChangeHandler(DeviceEvent orientation);
    void onNetworkChange();
    void netConnectivity(bool reachable);
    void onDeactivate();
    void onActivate();
    // Keys of the activate, deactivate and exit subscriptions, for detaching them.
    static constexpr const char* kActivateKey = "onActivate";
    static constexpr const char* kDeactivateKey = "onDeactivate";
    static constexpr const char* kExitKey = "NativeExiting";

    // The current reachability probe.
    std::unique_ptr<ReachabilityProbe> monitor;
    roulette::utils utils;

    LoginScreen login;
    RegistrationScreen registration;
    LogoutFlow logout;
    LobbyScreen lobby;
    GameScreen game;

  private:
    void subscribeDeviceEvents();
    void openStores();
    void glideLoginFields(bool up);
    std::vector<TextField*> watchedFieldsShowing();

    AppServices services_;
    AppSettings settings_;
    std::unique_ptr<LocalStore> credentialsStore_;
    std::unique_ptr<LocalStore> previousBetStore_;
    Node* screenHolder_ = nullptr;
    Node* overlay_ = nullptr;
    NodeRef screenRoot_;
    int currentScreen_ = 0;
    ReplyOwner screenOwner_;
    std::vector<NodeRef> watched_;
    std::array<std::shared_ptr<Tween>, 3> liftTweens_;
};

}  // namespace roulette
