#include "account/LoginScreen.h"

#include <optional>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/storage/LocalStore.h"

namespace roulette {

// What an accepted login tells about the player; none when a needed field is missing.
struct LoginIdentity {
    std::string username;
    std::string playerid;
    double chips;
    double uid;
    std::string distributorID;
    double mobile;
};

namespace {

constexpr const char* kUsername = "login_mc.uname_txt";
constexpr const char* kPassword = "login_mc.pwd_txt";
constexpr const char* kLoginButton = "login_mc.login_btn";
constexpr const char* kRegisterButton = "login_mc.new_regs_btn";
constexpr const char* kHereButton = "login_mc.here_btn";
constexpr const char* kBusy = "login_mc.loading_mc";
constexpr const char* kMessage = "login_mc.login_mess_txt";
constexpr const char* kLoginClickKey = "onLoginFun";
constexpr const char* kRegisterClickKey = "onNewRegFun";
constexpr const char* kHereClickKey = "downloadnewversion";

constexpr const char* kWaitingText = "Please wait while Logging...";
constexpr const char* kBadUsernameText = "Please enter valid username.";
constexpr const char* kBadPasswordText = "Please enter valid password.";
constexpr const char* kNewVersionText =
    "New version is available. Please click here to download now!";

bool emptyOrPlaceholder(const std::string& text, const char* placeholder) {
    return text.empty() || text == placeholder;
}

std::optional<LoginIdentity> identityOf(const ServerReply& reply) {
    std::optional<std::string> username = reply.text("username");
    std::optional<std::string> pid = reply.text("pid");
    std::optional<double> balance = reply.number("balance");
    if (!username || !pid || !balance) {
        return std::nullopt;
    }
    return LoginIdentity{*username,
                         *pid,
                         *balance,
                         reply.number("uid").value_or(0),
                         reply.text("distID").value_or(""),
                         reply.number("mobile").value_or(0)};
}

}  // namespace

RememberedPlayer LoginScreen::remembered() {
    return RememberedPlayer(*app_.shared, app_.services().secrets);
}

void LoginScreen::loginInit() {
    clearPreviousBet();
    app_.username = "";
    app_.pass = "";
    app_.chips = 0;
    app_.uid = 0;
    app_.mobile = 0;
    app_.distributorID = "";
    prepareScreen();
}

void LoginScreen::prepareScreen() {
    Node& screen = app_.screen();
    screen.get(kHereButton).setVisible(false);
    screen.get(kBusy).setVisible(false);
    screen.getAs<TextField>(kMessage).setText("");
    ControlState::showPlaceholder(screen.getAs<TextField>(kUsername));
    ControlState::showPlaceholder(screen.getAs<TextField>(kPassword));
    app_.attachSoftKeyboardLift();
    attachHandlers();
}

void LoginScreen::loginRemembered(const std::string& username, const std::string& password) {
    Node& screen = app_.screen();
    screen.get(kHereButton).setVisible(false);
    screen.getAs<TextField>(kUsername).setText(username);
    screen.getAs<TextField>(kPassword).setText(password);
    app_.isLogoutClicked = false;
    login_fn();
}

void LoginScreen::onLoginFun(Event&) {
    startLogin();
}

void LoginScreen::keyboard_login_fn(Key key) {
    if (key == Key::Enter && app_.currentScreen() == kLoginScreen) {
        startLogin();
    }
}

void LoginScreen::startLogin() {
    Node& screen = app_.screen();
    if (emptyOrPlaceholder(screen.getAs<TextField>(kUsername).text(), "username")) {
        showMessage(kBadUsernameText);
        return;
    }
    if (emptyOrPlaceholder(screen.getAs<TextField>(kPassword).text(), "password")) {
        showMessage(kBadPasswordText);
        return;
    }
    app_.isLogoutClicked = false;
    login_fn();
}

void LoginScreen::login_fn() {
    clearPreviousBet();
    app_.utils.playSound("Click");
    showMessage("");
    Node& screen = app_.screen();
    TextField& password = screen.getAs<TextField>(kPassword);
    app_.username = screen.getAs<TextField>(kUsername).text();
    app_.pass = password.text();
    app_.services().exchange.send(
        RequestSite::Login, {{"username", app_.username}, {"password", app_.pass}},
        {[this](const std::string& body) { completed_login_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_login_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_login_fn(reason); }},
        app_.screenOwner());
    app_.logout.loginSent();
    showMessage(kWaitingText);
    password.setText("");
    screen.get(kBusy).setVisible(true);
    ControlState::setUsable(screen.get(kLoginButton), false);
    ControlState::setUsable(screen.get(kRegisterButton), false);
    detachHandlers();
}

void LoginScreen::completed_login_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::Login, body);
    if (reply.refused()) {
        refuseLogin(reply.msg());
        return;
    }
    std::optional<LoginIdentity> identity;
    if (reply.passed() && reply.text("version_no") == app_.version_no) {
        identity = identityOf(reply);
        if (identity) {
            acceptLogin(*identity);
            return;
        }
    } else if (reply.passed()) {
        refuseVersion();
        return;
    }
    // Not JSON, or an accepted login without the player's identity.
    showMessage(std::string(endpointFor(RequestSite::Login).onUnreadableReply.text));
    hideHereButton();
    giveScreenBack();
}

void LoginScreen::IOErrorEvent_login_fn(const std::string&) {
    failLogin();
}

void LoginScreen::securityErrorEvent_login_fn(const std::string&) {
    failLogin();
}

void LoginScreen::failLogin() {
    showMessage(std::string(endpointFor(RequestSite::Login).onTransportOrSecurityFailure.text));
    hideHereButton();
    giveScreenBack();
}

void LoginScreen::acceptLogin(const LoginIdentity& identity) {
    app_.username = identity.username;
    remembered().remember(app_.username, app_.pass);
    app_.playerid = identity.playerid;
    app_.chips = identity.chips;
    app_.uid = toUnsigned(identity.uid);
    app_.distributorID = identity.distributorID;
    app_.mobile = identity.mobile;
    Node& screen = app_.screen();
    screen.get(kBusy).setVisible(false);
    hideHereButton();
    app_.gotoScreen(kLobbyScreen);
    app_.lobby.lobbyInit();
}

void LoginScreen::refuseVersion() {
    Node& here = app_.screen().get(kHereButton);
    here.setVisible(true);
    here.onClick([this](Event& e) { downloadnewversion(e); }, kHereClickKey);
    showMessage(kNewVersionText);
    giveScreenBack();
}

void LoginScreen::refuseLogin(const std::string& msg) {
    app_.screen().getAs<TextField>(kMessage).setColor(kRefusalColor);
    showMessage(msg);
    hideHereButton();
    giveScreenBack();
}

void LoginScreen::hideHereButton() {
    Node& here = app_.screen().get(kHereButton);
    here.setVisible(false);
    here.removeListener(EventKind::Click, kHereClickKey);
}

void LoginScreen::giveScreenBack() {
    Node& screen = app_.screen();
    screen.get(kBusy).setVisible(false);
    ControlState::setUsable(screen.get(kLoginButton), true);
    ControlState::setUsable(screen.get(kRegisterButton), true);
    attachHandlers();
}

void LoginScreen::downloadnewversion(Event&) {
    app_.services().device.openUrl(app_.settings().storePage);
}

void LoginScreen::attachEnterKey() {
    app_.services().stage.addKeyListener([this](Key key) { keyboard_login_fn(key); }, kEnterKey);
}

void LoginScreen::detachEnterKey() {
    app_.services().stage.removeKeyListener(kEnterKey);
}

void LoginScreen::attachHandlers() {
    Node& screen = app_.screen();
    app_.watchField(screen.getAs<TextField>(kUsername));
    app_.watchField(screen.getAs<TextField>(kPassword));
    attachEnterKey();
    screen.get(kLoginButton).onClick([this](Event& e) { onLoginFun(e); }, kLoginClickKey);
    screen.get(kRegisterButton)
        .onClick([this](Event& e) { app_.registration.onNewRegFun(e); }, kRegisterClickKey);
}

void LoginScreen::detachHandlers() {
    Node& screen = app_.screen();
    app_.unwatchField(screen.getAs<TextField>(kUsername));
    app_.unwatchField(screen.getAs<TextField>(kPassword));
    detachEnterKey();
    screen.get(kLoginButton).removeListener(EventKind::Click, kLoginClickKey);
    screen.get(kRegisterButton).removeListener(EventKind::Click, kRegisterClickKey);
}

void LoginScreen::showMessage(const std::string& text) {
    app_.screen().getAs<TextField>(kMessage).setText(text);
}

void LoginScreen::clearPreviousBet() {
    LocalStore* store = app_.soPrevBet;
    if (store != nullptr && !store->contents().empty()) {
        store->clear();
        store->flush();
    }
}

}  // namespace roulette
