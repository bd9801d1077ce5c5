#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "account/AccountHost.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/display/Key.h"
#include "visit/FieldWatch.h"
#include "visit/ScreenVisit.h"

namespace roulette {

class Node;
class TextField;
class Tween;

// A visit of screen 1: typing or remembering a player, the login request and the version gate.
class LoginScreen : public ScreenVisit {
  public:
    // A refusal's ink, light enough to read on the dark panel.
    static constexpr std::uint32_t kRefusalColor = 0xFF7B72;

    // The parts of the screen, bound once when the visit is built.
    struct Parts {
        explicit Parts(Node& root);
        TextField& username;
        TextField& password;
        Node& loginButton;
        Node& registerButton;
        Node& hereButton;
        Node& busy;
        TextField& message;
        Node& fieldBackdrop;
    };

    LoginScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                AccountHost& host);

    // The set-up: clears the identity and the previous bet, then prepareScreen().
    void loginInit();
    // Placeholders, message line, here button and busy indicator as after the set-up, and the
    // screen's handlers attached; leaves the app record alone.
    void prepareScreen();
    // The start-up's path for a remembered player: the stored texts, then the login at once.
    void loginRemembered(const std::string& username, const std::string& password);

    void onLoginFun(Event& event);
    void onNewRegFun(Event& event);
    void keyboard_login_fn(Key key);
    void login_fn();
    void completed_login_fn(const std::string& body);
    void IOErrorEvent_login_fn(const std::string& reason);
    void securityErrorEvent_login_fn(const std::string& reason);
    void downloadnewversion(Event& event);
    // The fields glide up while the soft keyboard is open.
    void SfotKeyBoardActivate(Event& event);
    void SfotKeyBoardDeactivate(Event& event);

    // The Enter key, attached at most once; off while the network is away.
    void attachEnterKey();
    void detachEnterKey();
    void reachabilityChanged(bool reachable) override;

  private:
    void attachHandlers();
    void detachHandlers();
    void attachSoftKeyboardLift();
    void glideFields(bool up);
    void startLogin();
    void showMessage(const std::string& text);
    void giveScreenBack();
    void acceptLogin(const LoginIdentity& identity);
    void refuseVersion();
    void refuseLogin(const std::string& msg);
    void failLogin();
    void hideHereButton();

    AccountHost& host_;
    Parts parts_;
    FieldWatch fields_;
    Connection enterKey_;
    Connection loginClick_;
    Connection registerClick_;
    Connection hereClick_;
    std::array<Connection, 4> lift_;
    std::array<std::shared_ptr<Tween>, 3> liftTweens_;
};

}  // namespace roulette
