#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/Event.h"
#include "platform/display/Key.h"

namespace roulette {

class RouletteApp;

// Screen 2: a new player's user name, password and mobile number, checked and sent.
class RegistrationScreen {
  public:
    // A refusal's ink, light enough to read on the dark panel.
    static constexpr std::uint32_t kRefusalColor = 0xFF7B72;

    static constexpr const char* kEnterKey = "keyboard_register_fn";
    // What the three fields refuse as they are typed.
    static constexpr const char* kUsernameRestrict = "^ !@#$%&*|/?(){}[],<>~`+";
    static constexpr const char* kPasswordRestrict = "^ ";
    static constexpr const char* kMobileRestrict = "0-9";

    explicit RegistrationScreen(RouletteApp& app) : app_(app) {}

    // One ASCII letter, then 4 to 20 of: ASCII letters and digits, '.', '\'', U+005F..U+01FF.
    static bool isStringValid(std::string_view text);

    void onNewRegFun(Event& event);
    void onRegisterFun(Event& event);
    void keyboard_register_fn(Key key);
    void register_fn();
    void completed_register_fn(const std::string& body);
    void IOErrorEvent_register_fn(const std::string& reason);
    void securityErrorEvent_register_fn(const std::string& reason);
    void onNewLoginFun(Event& event);

  private:
    void checkAndSend();
    void showMessage(const std::string& text);
    void attachHandlers();
    void detachHandlers();
    void giveScreenBack();

    RouletteApp& app_;
};

}  // namespace roulette
