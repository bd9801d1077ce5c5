#include "account/RegistrationScreen.h"

#include <vector>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/text/Utf8.h"

namespace roulette {

namespace {

constexpr const char* kUsername = "regs_mc.uname_txt";
constexpr const char* kPassword = "regs_mc.pwd_txt";
constexpr const char* kMobile = "regs_mc.mobile_txt";
constexpr const char* kRegisterButton = "regs_mc.register_btn";
constexpr const char* kLoginButton = "regs_mc.new_login_btn";
constexpr const char* kBusy = "regs_mc.loading_mc";
constexpr const char* kMessage = "regs_mc.regs_mess_txt";
constexpr const char* kRegisterClickKey = "onRegisterFun";
constexpr const char* kLoginClickKey = "onNewLoginFun";

constexpr const char* kWaitingText = "Please wait while Registering user...";
constexpr const char* kBadUsernameText = "Please enter valid username.";
constexpr const char* kBadPasswordText = "Please enter valid password.";
constexpr const char* kBadMobileText = "Please enter valid mobile.";
constexpr std::size_t kMobileLength = 10;
constexpr std::size_t kMinTail = 4;
constexpr std::size_t kMaxTail = 20;

bool isAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isNameTail(char32_t c) {
    return isAsciiLetter(c) || (c >= U'0' && c <= U'9') || c == U'.' || c == U'\'' ||
           (c >= 0x5F && c <= 0x1FF);
}

bool emptyOrPlaceholder(const std::string& text, const char* placeholder) {
    return text.empty() || text == placeholder;
}

}  // namespace

bool RegistrationScreen::isStringValid(std::string_view text) {
    std::vector<char32_t> codePoints = Utf8::decode(text);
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

void RegistrationScreen::onNewRegFun(Event&) {
    app_.detachSoftKeyboardLift();
    app_.login.detachHandlers();
    Node& screen = app_.gotoScreen(kRegistrationScreen);
    screen.get(kBusy).setVisible(false);
    showMessage("");
    const std::pair<const char*, const char*> restrictions[] = {
        {kUsername, kUsernameRestrict}, {kPassword, kPasswordRestrict}, {kMobile, kMobileRestrict}};
    for (const auto& [path, restrict] : restrictions) {
        TextField& field = screen.getAs<TextField>(path);
        field.setRestrict(restrict);
        ControlState::showPlaceholder(field);
    }
    attachHandlers();
}

void RegistrationScreen::onRegisterFun(Event&) {
    checkAndSend();
}

void RegistrationScreen::keyboard_register_fn(Key key) {
    if (key == Key::Enter && app_.currentScreen() == kRegistrationScreen) {
        checkAndSend();
    }
}

void RegistrationScreen::checkAndSend() {
    Node& screen = app_.screen();
    const std::string& username = screen.getAs<TextField>(kUsername).text();
    const std::string& password = screen.getAs<TextField>(kPassword).text();
    const std::string& mobile = screen.getAs<TextField>(kMobile).text();
    if (emptyOrPlaceholder(username, "username") || !isStringValid(username)) {
        showMessage(kBadUsernameText);
    } else if (emptyOrPlaceholder(password, "password") || !isStringValid(password)) {
        showMessage(kBadPasswordText);
    } else if (emptyOrPlaceholder(mobile, "mobile") || Utf8::length(mobile) != kMobileLength) {
        showMessage(kBadMobileText);
    } else {
        register_fn();
    }
}

void RegistrationScreen::register_fn() {
    Node& screen = app_.screen();
    TextField& password = screen.getAs<TextField>(kPassword);
    showMessage("");
    app_.services().exchange.send(
        RequestSite::Registration,
        {{"username", screen.getAs<TextField>(kUsername).text()},
         {"password", password.text()},
         {"mobile", screen.getAs<TextField>(kMobile).text()}},
        {[this](const std::string& body) { completed_register_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_register_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_register_fn(reason); }},
        app_.screenOwner());
    showMessage(kWaitingText);
    password.setText("");
    screen.get(kBusy).setVisible(true);
    ControlState::setUsable(screen.get(kRegisterButton), false);
    ControlState::setUsable(screen.get(kLoginButton), false);
    detachHandlers();
}

void RegistrationScreen::completed_register_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::Registration, body);
    Node& screen = app_.screen();
    if (reply.passed()) {
        screen.getAs<TextField>(kUsername).setText("username");
        screen.getAs<TextField>(kPassword).setText("password");
        screen.getAs<TextField>(kMobile).setText("mobile");
        showMessage(reply.msg());
    } else if (reply.refused()) {
        screen.getAs<TextField>(kMessage).setColor(kRefusalColor);
        showMessage(reply.msg());
    } else {
        showMessage(std::string(endpointFor(RequestSite::Registration).onUnreadableReply.text));
    }
    giveScreenBack();
}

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

void RegistrationScreen::onNewLoginFun(Event&) {
    detachHandlers();
    app_.gotoScreen(kLoginScreen);
    app_.login.prepareScreen();
}

void RegistrationScreen::giveScreenBack() {
    Node& screen = app_.screen();
    screen.get(kBusy).setVisible(false);
    ControlState::setUsable(screen.get(kRegisterButton), true);
    ControlState::setUsable(screen.get(kLoginButton), true);
    attachHandlers();
}

void RegistrationScreen::attachHandlers() {
    Node& screen = app_.screen();
    for (const char* path : {kUsername, kPassword, kMobile}) {
        app_.watchField(screen.getAs<TextField>(path));
    }
    app_.services().stage.addKeyListener([this](Key key) { keyboard_register_fn(key); }, kEnterKey);
    screen.get(kRegisterButton).onClick([this](Event& e) { onRegisterFun(e); }, kRegisterClickKey);
    screen.get(kLoginButton).onClick([this](Event& e) { onNewLoginFun(e); }, kLoginClickKey);
}

void RegistrationScreen::detachHandlers() {
    Node& screen = app_.screen();
    for (const char* path : {kUsername, kPassword, kMobile}) {
        app_.unwatchField(screen.getAs<TextField>(path));
    }
    app_.services().stage.removeKeyListener(kEnterKey);
    screen.get(kRegisterButton).removeListener(EventKind::Click, kRegisterClickKey);
    screen.get(kLoginButton).removeListener(EventKind::Click, kLoginClickKey);
}

void RegistrationScreen::showMessage(const std::string& text) {
    app_.screen().getAs<TextField>(kMessage).setText(text);
}

}  // namespace roulette
