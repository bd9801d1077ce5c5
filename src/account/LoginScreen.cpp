/*
 * Runs the login screen from typed or remembered texts to an accepted or refused login. startLogin
 * checks the fields and login_fn sends the request and locks the screen; completed_login_fn or
 * failLogin then handles the outcome. Each failed outcome ends in giveScreenBack, which undoes the
 * lock, while an accepted login hands the player to the host and leaves the screen locked. The
 * connections held as members record which handlers are on, so attaching twice does not connect a
 * click or the Enter key twice. prepareScreen has to run before the player can type and press
 * Login.
 */
#include "account/LoginScreen.h"

#include <optional>

#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

namespace roulette {

namespace {

constexpr const char* kWaitingText = "Please wait while Logging...";
constexpr const char* kBadUsernameText = "Please enter valid username.";
constexpr const char* kBadPasswordText = "Please enter valid password.";
constexpr const char* kNewVersionText =
    "New version is available. Please click here to download now!";

// Where the soft keyboard lift puts the two fields and their backdrop.
struct LiftedY {
    // Y of the node while the soft keyboard is closed.
    double rest;
    // Y of the node while the soft keyboard is open.
    double lifted;
};
// The order must match the array in glideFields: user name, password, backdrop. Each pair differs
// by 80, as in 271.35 - 191.35, so the three keep their spacing while they move.
constexpr std::array<LiftedY, 3> kLiftedY = {{{271.35, 191.35}, {346.4, 266.4}, {270.35, 190.35}}};
constexpr double kLiftMs = 250;

// A field still showing its placeholder counts as empty, so the literals passed in must equal the
// placeholder texts.
bool emptyOrPlaceholder(const std::string& text, const char* placeholder) {
    return text.empty() || text == placeholder;
}

// User name, pid and balance are required, and without one of them there is no identity. The other
// three fall back: a reply with no uid or distID still gives an identity, with uid 0 and an empty
// distributorID.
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

LoginScreen::Parts::Parts(Node& root)
    : username(root.getAs<TextField>("login_mc.uname_txt")),
      password(root.getAs<TextField>("login_mc.pwd_txt")),
      loginButton(root.get("login_mc.login_btn")),
      registerButton(root.get("login_mc.new_regs_btn")),
      hereButton(root.get("login_mc.here_btn")),
      busy(root.get("login_mc.loading_mc")),
      message(root.getAs<TextField>("login_mc.login_mess_txt")),
      fieldBackdrop(root.get("login_mc.logintxtbg_mc")) {
}

// parts_ can be bound from root() because the base class, which takes over the layout, is
// constructed before the members.
LoginScreen::LoginScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                         AccountHost& host)
    : ScreenVisit(holder, std::move(layout), services), host_(host), parts_(root()) {
}

void LoginScreen::loginInit() {
    host_.clearPreviousBet();
    host_.forgetIdentity();
    prepareScreen();
}

void LoginScreen::prepareScreen() {
    parts_.hereButton.setVisible(false);
    parts_.busy.setVisible(false);
    parts_.message.setText("");
    ControlState::showPlaceholder(parts_.username);
    ControlState::showPlaceholder(parts_.password);
    attachSoftKeyboardLift();
    attachHandlers();
}

// Goes straight to login_fn, without the checks of startLogin. login_fn reads the texts back from
// the fields, so they must be set first.
void LoginScreen::loginRemembered(const std::string& username, const std::string& password) {
    parts_.hereButton.setVisible(false);
    parts_.username.setText(username);
    parts_.password.setText(password);
    login_fn();
}

void LoginScreen::onLoginFun(Event&) {
    startLogin();
}

void LoginScreen::onNewRegFun(Event&) {
    host_.showRegistration();
}

void LoginScreen::keyboard_login_fn(Key key) {
    if (key == Key::Enter) {
        startLogin();
    }
}

// Checks the user name before the password and stops at the first problem, so one message shows at
// a time and nothing is sent.
void LoginScreen::startLogin() {
    if (emptyOrPlaceholder(parts_.username.text(), "username")) {
        showMessage(kBadUsernameText);
        return;
    }
    if (emptyOrPlaceholder(parts_.password.text(), "password")) {
        showMessage(kBadPasswordText);
        return;
    }
    login_fn();
}

void LoginScreen::login_fn() {
    host_.clearPreviousBet();
    host_.playSound("Click");
    showMessage("");
    // Copies, so the request and the host get the same texts whatever the fields hold later.
    std::string username = parts_.username.text();
    std::string password = parts_.password.text();
    services_.exchange.send(
        RequestSite::Login, {{"username", username}, {"password", password}},
        {[this](const std::string& body) { completed_login_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_login_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_login_fn(reason); }},
        replies());
    // Tells the host that a login is out, which makes the confirmation of an earlier logout stale.
    host_.loginSent(username, password);
    showMessage(kWaitingText);
    // The password has to be typed again after a failed login: pressing Login with the field still
    // empty gives kBadPasswordText.
    parts_.password.setText("");
    parts_.busy.setVisible(true);
    ControlState::setUsable(parts_.loginButton, false);
    ControlState::setUsable(parts_.registerButton, false);
    // With the clicks and the Enter key off, a second login cannot be started from them while this
    // one waits.
    detachHandlers();
}

// Sorts the reply in a fixed order: a refusal first, then a pass with the right version and a full
// identity, then a pass with another version. What is left counts as unreadable.
void LoginScreen::completed_login_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::Login, body);
    if (reply.refused()) {
        refuseLogin(reply.msg());
        return;
    }
    // The version from the reply is optional, and an absent one never equals a string. A pass
    // without version_no therefore goes to refuseVersion, just like one naming another version.
    if (reply.passed() && reply.text("version_no") == host_.versionNo()) {
        if (std::optional<LoginIdentity> identity = identityOf(reply)) {
            acceptLogin(*identity);
            return;
        }
    } else if (reply.passed()) {
        refuseVersion();
        return;
    }
    // Not JSON, or an accepted login without the player's identity.
    showMessage(std::string(endpointFor(RequestSite::Login).onUnreadableReply.text));
    // The button may still show from an earlier version refusal, and it does not belong to this
    // message.
    hideHereButton();
    giveScreenBack();
}

void LoginScreen::IOErrorEvent_login_fn(const std::string&) {
    failLogin();
}

void LoginScreen::securityErrorEvent_login_fn(const std::string&) {
    failLogin();
}

// Shared by the I/O and security errors. The text comes from the endpoint catalogue, and the
// reason passed to the callbacks is not shown.
void LoginScreen::failLogin() {
    showMessage(std::string(endpointFor(RequestSite::Login).onTransportOrSecurityFailure.text));
    hideHereButton();
    giveScreenBack();
}

// The last thing the visit does: the lobby's visit replaces it.
void LoginScreen::acceptLogin(const LoginIdentity& identity) {
    // giveScreenBack is not called here, so the buttons and handlers stay off while the host moves
    // on.
    parts_.busy.setVisible(false);
    hideHereButton();
    host_.signedIn(identity);
}

// Offers the store page through the here button. The screen is given back as well, so the player
// can also try another login.
void LoginScreen::refuseVersion() {
    parts_.hereButton.setVisible(true);
    // After two version refusals in a row the first connection is still there and is kept.
    if (!hereClick_.connected()) {
        hereClick_ = parts_.hereButton.connect(EventKind::Click,
                                               [this](Event& e) { downloadnewversion(e); });
    }
    showMessage(kNewVersionText);
    giveScreenBack();
}

void LoginScreen::refuseLogin(const std::string& msg) {
    parts_.message.setColor(kRefusalColor);
    showMessage(msg);
    hideHereButton();
    giveScreenBack();
}

// Hides the button and drops its click together, so that refuseVersion connects afresh the next
// time.
void LoginScreen::hideHereButton() {
    parts_.hereButton.setVisible(false);
    hereClick_.disconnect();
}

// The counterpart of the last steps of login_fn: what is switched off there must be switched on
// again here.
void LoginScreen::giveScreenBack() {
    parts_.busy.setVisible(false);
    ControlState::setUsable(parts_.loginButton, true);
    ControlState::setUsable(parts_.registerButton, true);
    attachHandlers();
}

void LoginScreen::downloadnewversion(Event&) {
    host_.openStorePage();
}

void LoginScreen::attachEnterKey() {
    if (!enterKey_.connected()) {
        enterKey_ = services_.stage.connectKey([this](Key key) { keyboard_login_fn(key); });
    }
}

void LoginScreen::detachEnterKey() {
    enterKey_.disconnect();
}

void LoginScreen::reachabilityChanged(bool reachable) {
    if (reachable) {
        attachEnterKey();
    } else {
        detachEnterKey();
    }
}

void LoginScreen::attachHandlers() {
    fields_.watch(parts_.username);
    fields_.watch(parts_.password);
    attachEnterKey();
    if (!loginClick_.connected()) {
        loginClick_ =
            parts_.loginButton.connect(EventKind::Click, [this](Event& e) { onLoginFun(e); });
    }
    if (!registerClick_.connected()) {
        registerClick_ =
            parts_.registerButton.connect(EventKind::Click, [this](Event& e) { onNewRegFun(e); });
    }
}

// The soft keyboard lift is left connected, so the fields can still glide back down while a login
// is waiting.
void LoginScreen::detachHandlers() {
    fields_.unwatch(parts_.username);
    fields_.unwatch(parts_.password);
    detachEnterKey();
    loginClick_.disconnect();
    registerClick_.disconnect();
}

void LoginScreen::attachSoftKeyboardLift() {
    // The four connections are made together, so the first one stands for all of them when
    // prepareScreen runs again.
    if (lift_[0].connected()) {
        return;
    }
    // Fills the slots in pairs: 0 and 1 for the user name, 2 and 3 for the password, activate
    // before deactivate.
    std::size_t i = 0;
    for (TextField* field : {&parts_.username, &parts_.password}) {
        lift_[i++] = field->connect(EventKind::SoftKeyboardActivate,
                                    [this](Event& e) { SfotKeyBoardActivate(e); });
        lift_[i++] = field->connect(EventKind::SoftKeyboardDeactivate,
                                    [this](Event& e) { SfotKeyBoardDeactivate(e); });
    }
}

void LoginScreen::SfotKeyBoardActivate(Event&) {
    glideFields(true);
}

void LoginScreen::SfotKeyBoardDeactivate(Event&) {
    glideFields(false);
}

// Each glide starts from where the node is now, not from the other end. If the keyboard closes
// when the user name has reached 231.35, it returns from there to 271.35 without a jump.
void LoginScreen::glideFields(bool up) {
    std::array<Node*, 3> lifted = {&parts_.username, &parts_.password, &parts_.fieldBackdrop};
    for (std::size_t i = 0; i < lifted.size(); ++i) {
        // The running glide is stopped first, or two tweens would set the same Y towards different
        // ends.
        if (liftTweens_[i]) {
            liftTweens_[i]->stop();
        }
        Node& node = *lifted[i];
        liftTweens_[i] =
            animations_.tween(node, NodeProperty::Y, node.y(),
                              up ? kLiftedY[i].lifted : kLiftedY[i].rest, kLiftMs, Easing::QuadOut);
    }
}

void LoginScreen::showMessage(const std::string& text) {
    parts_.message.setText(text);
}

}  // namespace roulette
