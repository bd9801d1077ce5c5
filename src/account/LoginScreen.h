#pragma once

#include <cstdint>
#include <string>

#include "account/RememberedPlayer.h"
#include "platform/display/Event.h"
#include "platform/display/Key.h"

namespace roulette {

class RouletteApp;
struct LoginIdentity;

// Screen 1: typing or remembering a player, the login request and the version gate.
class LoginScreen {
  public:
    // A refusal's ink, light enough to read on the dark panel.
    static constexpr std::uint32_t kRefusalColor = 0xFF7B72;

    static constexpr const char* kEnterKey = "keyboard_login_fn";

    explicit LoginScreen(RouletteApp& app) : app_(app) {}

    // The set-up: clears the identity and the previous bet, then prepareScreen().
    void loginInit();
    // Placeholders, message line, here button and busy indicator as after the set-up, and the
    // screen's handlers attached; leaves the app record alone.
    void prepareScreen();
    // The start-up's path for a remembered player: the stored texts, then the login at once.
    void loginRemembered(const std::string& username, const std::string& password);

    void onLoginFun(Event& event);
    void keyboard_login_fn(Key key);
    void login_fn();
    void completed_login_fn(const std::string& body);
    void IOErrorEvent_login_fn(const std::string& reason);
    void securityErrorEvent_login_fn(const std::string& reason);
    void downloadnewversion(Event& event);

    RememberedPlayer remembered();

    // The Enter key of screen 1, attached at most once.
    void attachEnterKey();
    void detachEnterKey();
    // Focus handlers, Enter key and the two buttons' click handlers.
    void attachHandlers();
    void detachHandlers();

  private:
    void startLogin();
    void showMessage(const std::string& text);
    void giveScreenBack();
    void acceptLogin(const LoginIdentity& identity);
    void refuseVersion();
    void refuseLogin(const std::string& msg);
    void failLogin();
    void hideHereButton();
    void clearPreviousBet();

    RouletteApp& app_;
};

}  // namespace roulette
