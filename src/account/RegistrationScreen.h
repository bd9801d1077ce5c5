#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "account/AccountHost.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/display/Key.h"
#include "visit/FieldWatch.h"
#include "visit/ScreenVisit.h"

namespace roulette {

class TextField;

// A visit of screen 2: a new player's user name, password and mobile number, checked and sent.
class RegistrationScreen : public ScreenVisit {
  public:
    // A refusal's ink, light enough to read on the dark panel.
    static constexpr std::uint32_t kRefusalColor = 0xFF7B72;

    // What the three fields refuse as they are typed.
    static constexpr const char* kUsernameRestrict = "^ !@#$%&*|/?(){}[],<>~`+";
    static constexpr const char* kPasswordRestrict = "^ ";
    static constexpr const char* kMobileRestrict = "0-9";

    // The parts of the screen, bound once when the visit is built.
    struct Parts {
        explicit Parts(Node& root);
        TextField& username;
        TextField& password;
        TextField& mobile;
        Node& registerButton;
        Node& loginButton;
        Node& busy;
        TextField& message;
    };

    RegistrationScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                       AccountHost& host);

    // One ASCII letter, then 4 to 20 of: ASCII letters and digits, '.', '\'', U+005F..U+01FF.
    static bool isStringValid(std::string_view text);

    // Fields restricted and showing their placeholders, message line empty, handlers on.
    void prepareScreen();
    void onRegisterFun(Event& event);
    void keyboard_register_fn(Key key);
    void register_fn();
    void completed_register_fn(const std::string& body);
    void IOErrorEvent_register_fn(const std::string& reason);
    void securityErrorEvent_register_fn(const std::string& reason);
    void onNewLoginFun(Event& event);

  private:
    void checkAndSend();
    void showPlaceholders();
    void showMessage(const std::string& text);
    void showRefusal(const std::string& text);
    void attachHandlers();
    void detachHandlers();
    void giveScreenBack();

    AccountHost& host_;
    Parts parts_;
    // The message line's ink from the layout, which every message but a refusal shows in.
    std::uint32_t messageColor_;
    FieldWatch fields_;
    Connection enterKey_;
    Connection registerClick_;
    Connection loginClick_;
};

}  // namespace roulette
