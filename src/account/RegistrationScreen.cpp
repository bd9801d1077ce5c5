/*
 * Runs one visit of the sign-up form: it checks the three fields in order, sends them, and turns
 * the reply or the failure into text on the message line. The constructor binds the parts but
 * connects no handlers, so prepareScreen() has to follow it. A click or the Enter key leads to
 * checkAndSend(), which calls register_fn() once all three fields pass. While the request is out
 * the handlers are off and both buttons unusable; each of the three reply callbacks ends in
 * giveScreenBack(), which undoes that.
 */
#include "account/RegistrationScreen.h"

#include <vector>

#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/text/Utf8.h"
#include "visit/ControlState.h"

namespace roulette {

namespace {

constexpr const char* kWaitingText = "Please wait while Registering user...";
constexpr const char* kBadUsernameText = "Please enter valid username.";
constexpr const char* kBadPasswordText = "Please enter valid password.";
constexpr const char* kBadMobileText = "Please enter valid mobile.";
constexpr std::size_t kMobileLength = 10;
// Both limits count what follows the first letter, so a whole name or password has 5 to 21
// characters.
constexpr std::size_t kMinTail = 4;
constexpr std::size_t kMaxTail = 20;

bool isAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The range from 0x5F takes in the underscore, the backtick, braces and tilde as well as accented
// Latin letters; a space (0x20) and a hyphen (0x2D) fall outside every case.
bool isNameTail(char32_t c) {
    return isAsciiLetter(c) || (c >= U'0' && c <= U'9') || c == U'.' || c == U'\'' ||
           (c >= 0x5F && c <= 0x1FF);
}

bool emptyOrPlaceholder(const std::string& text, const char* placeholder) {
    return text.empty() || text == placeholder;
}

}  // namespace

// Works on code points, not bytes, so an accented letter counts once. "anna1" has a tail of 4 and
// passes; "anna" has a tail of 3 and fails.
bool RegistrationScreen::isStringValid(std::string_view text) {
    std::vector<char32_t> codePoints = Utf8::decode(text);
    // The test for empty has to come first: front() needs an element, and the size() - 1 below
    // would wrap round to a huge number.
    if (codePoints.empty() || !isAsciiLetter(codePoints.front())) {
        return false;
    }
    std::size_t tail = codePoints.size() - 1;
    if (tail < kMinTail || tail > kMaxTail) {
        return false;
    }
    for (std::size_t i = 1; i < codePoints.size(); ++i) {
        if (!isNameTail(codePoints[i])) {
            return false;
        }
    }
    return true;
}

RegistrationScreen::Parts::Parts(Node& root)
    : username(root.getAs<TextField>("regs_mc.uname_txt")),
      password(root.getAs<TextField>("regs_mc.pwd_txt")),
      mobile(root.getAs<TextField>("regs_mc.mobile_txt")),
      registerButton(root.get("regs_mc.register_btn")),
      loginButton(root.get("regs_mc.new_login_btn")),
      busy(root.get("regs_mc.loading_mc")),
      message(root.getAs<TextField>("regs_mc.regs_mess_txt")) {
}

// The order matters: the base takes the layout in, the parts are then looked up under root(), and
// the ink is read before any message can recolour the line.
RegistrationScreen::RegistrationScreen(Node& holder, std::unique_ptr<Node> layout,
                                       VisitServices services, AccountHost& host)
    : ScreenVisit(holder, std::move(layout), services),
      host_(host),
      parts_(root()),
      messageColor_(parts_.message.color()) {
}

void RegistrationScreen::prepareScreen() {
    parts_.busy.setVisible(false);
    showMessage("");
    const std::pair<TextField*, const char*> restrictions[] = {
        {&parts_.username, kUsernameRestrict},
        {&parts_.password, kPasswordRestrict},
        {&parts_.mobile, kMobileRestrict}};
    for (const auto& [field, restrict] : restrictions) {
        field->setRestrict(restrict);
    }
    showPlaceholders();
    attachHandlers();
}

void RegistrationScreen::onRegisterFun(Event&) {
    checkAndSend();
}

void RegistrationScreen::keyboard_register_fn(Key key) {
    if (key == Key::Enter) {
        checkAndSend();
    }
}

void RegistrationScreen::checkAndSend() {
    const std::string& username = parts_.username.text();
    const std::string& password = parts_.password.text();
    const std::string& mobile = parts_.mobile.text();
    // The first field that fails decides the message, and nothing is sent. The placeholder words
    // themselves count as unfilled, so nobody can register under the name "username".
    if (emptyOrPlaceholder(username, "username") || !isStringValid(username)) {
        showMessage(kBadUsernameText);
    } else if (emptyOrPlaceholder(password, "password") || !isStringValid(password)) {
        // The password is held to the same rule as the name, so "1secret" is refused for its
        // leading digit.
        showMessage(kBadPasswordText);
    } else if (emptyOrPlaceholder(mobile, "mobile") || Utf8::length(mobile) != kMobileLength) {
        showMessage(kBadMobileText);
    } else {
        register_fn();
    }
}

void RegistrationScreen::register_fn() {
    TextField& password = parts_.password;
    showMessage("");
    // The field texts are copied into the request here, so the password may be cleared only after
    // this call. The callbacks must run later, not from inside send(): the lines below would
    // otherwise lock a screen that had just been given back.
    services_.exchange.send(
        RequestSite::Registration,
        {{"username", parts_.username.text()},
         {"password", password.text()},
         {"mobile", parts_.mobile.text()}},
        {[this](const std::string& body) { completed_register_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_register_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_register_fn(reason); }},
        replies());
    showMessage(kWaitingText);
    // Only the password is wiped; the name and the number stay for another try after a refusal or
    // a failure.
    password.setText("");
    parts_.busy.setVisible(true);
    ControlState::setUsable(parts_.registerButton, false);
    ControlState::setUsable(parts_.loginButton, false);
    // Unusable buttons would not stop the Enter key from sending a second request; cutting the
    // handlers does.
    detachHandlers();
}

// A pass brings the placeholders back and shows the server's own words, a refusal shows them in
// red, and a reply that is neither gets the catalogue's text. None of the three leaves the screen;
// the player goes to the login by its button.
void RegistrationScreen::completed_register_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::Registration, body);
    if (reply.passed()) {
        showPlaceholders();
        showMessage(reply.msg());
    } else if (reply.refused()) {
        showRefusal(reply.msg());
    } else {
        showMessage(std::string(endpointFor(RequestSite::Registration).onUnreadableReply.text));
    }
    giveScreenBack();
}

// The reason is dropped in favour of the catalogue's text, which a security failure shares.
void RegistrationScreen::IOErrorEvent_register_fn(const std::string&) {
    showMessage(
        std::string(endpointFor(RequestSite::Registration).onTransportOrSecurityFailure.text));
    giveScreenBack();
}

void RegistrationScreen::securityErrorEvent_register_fn(const std::string&) {
    showMessage(
        std::string(endpointFor(RequestSite::Registration).onTransportOrSecurityFailure.text));
    giveScreenBack();
}

// The last thing the visit does: the login screen's visit replaces it.
void RegistrationScreen::onNewLoginFun(Event&) {
    host_.backToLogin();
}

void RegistrationScreen::giveScreenBack() {
    parts_.busy.setVisible(false);
    ControlState::setUsable(parts_.registerButton, true);
    ControlState::setUsable(parts_.loginButton, true);
    attachHandlers();
}

// Runs once from prepareScreen() and again after each reply. The connected() tests keep one
// connection per event, so a click or a key press is handled once.
void RegistrationScreen::attachHandlers() {
    for (TextField* field : {&parts_.username, &parts_.password, &parts_.mobile}) {
        fields_.watch(*field);
    }
    if (!enterKey_.connected()) {
        enterKey_ = services_.stage.connectKey([this](Key key) { keyboard_register_fn(key); });
    }
    if (!registerClick_.connected()) {
        registerClick_ =
            parts_.registerButton.connect(EventKind::Click, [this](Event& e) { onRegisterFun(e); });
    }
    if (!loginClick_.connected()) {
        loginClick_ =
            parts_.loginButton.connect(EventKind::Click, [this](Event& e) { onNewLoginFun(e); });
    }
}

void RegistrationScreen::detachHandlers() {
    for (TextField* field : {&parts_.username, &parts_.password, &parts_.mobile}) {
        fields_.unwatch(*field);
    }
    enterKey_.disconnect();
    registerClick_.disconnect();
    loginClick_.disconnect();
}

void RegistrationScreen::showPlaceholders() {
    for (TextField* field : {&parts_.username, &parts_.password, &parts_.mobile}) {
        ControlState::showPlaceholder(*field);
    }
}

// Only a refusal is red: anything shown after it goes back to the line's own ink.
void RegistrationScreen::showMessage(const std::string& text) {
    parts_.message.setColor(messageColor_);
    parts_.message.setText(text);
}

void RegistrationScreen::showRefusal(const std::string& text) {
    parts_.message.setColor(kRefusalColor);
    parts_.message.setText(text);
}

}  // namespace roulette
