/*
 * Runs a lobby visit: it fills in the name and balance, connects the buttons to the pages and
 * services that handle them, and reads the game data when play is pressed. lobbyInit() puts the
 * screen in its ready state and is also the way back after a failed read. During that read
 * setLobbyWaiting() takes the buttons out of use; success hands the data to the host, while a
 * failure goes through giveLobbyBack(). Buttons are addressed by one index shared by the Button
 * enum, kButtons, the bound nodes and the connections.
 */
#include "lobby/LobbyScreen.h"

#include <cmath>

#include "game/GameData.h"
#include "game/GameEntry.h"
#include "lobby/PackagesPage.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"
#include "visit/ControlState.h"

namespace roulette {

namespace {

// Each button, and what a read from the lobby does to it: all lose their handlers, all but the
// package button are also shown out of use (of the sound switch, the button showing).
struct ButtonRow {
    const char* path;
    bool disabledWhileWaiting;
    bool soundSwitch;
};
// Rows must stay in the order of LobbyScreen::Button, because the enum value is used as the index.
// Button::playNow is 6, so it takes the seventh row, playnow_btn.
constexpr std::array<ButtonRow, LobbyScreen::kButtonCount> kButtons = {{
    {"lobby_mc.refchips_btn", true, false},
    {"lobby_mc.snd_mc.sndoff_btn", true, true},
    {"lobby_mc.snd_mc.sndon_btn", true, true},
    {"lobby_mc.logout_btn", true, false},
    {"lobby_mc.profile_btn", true, false},
    {"lobby_mc.htp_btn", true, false},
    {"lobby_mc.playnow_btn", true, false},
    {"lobby_mc.pointtrans_btn", true, false},
    {"lobby_mc.report_btn", true, false},
    {"lobby_mc.comesoon_btn", true, false},
    {"lobby_mc.buy_package", false, false},
}};

std::array<Node*, LobbyScreen::kButtonCount> buttonsOf(Node& root) {
    std::array<Node*, LobbyScreen::kButtonCount> buttons{};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        buttons[i] = &root.get(kButtons[i].path);
    }
    return buttons;
}

}  // namespace

LobbyScreen::Parts::Parts(Node& root)
    : username(root.getAs<TextField>("lobby_mc.uname_txt")),
      chips(root.getAs<TextField>("lobby_mc.chips_txt")),
      message(root.getAs<TextField>("lobby_mc.game_loading_mess_txt")),
      playLoading(root.get("lobby_mc.loading_mc")),
      refreshLoading(root.get("lobby_mc.loading1_mc")),
      panel(root.get("lobby_mc.allwininfo_mc")),
      buttons(buttonsOf(root)) {
}

// The pages and services receive *this before host_ and parts_ are initialised, as members are
// built in declaration order. Their constructors may keep the reference but must not read parts()
// or call the host through it.
LobbyScreen::LobbyScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                         LobbyHost& host)
    : ScreenVisit(holder, std::move(layout), services),
      panel(*this),
      refresh(*this),
      sound(*this),
      dates(*this),
      report(*this),
      howToPlay(*this),
      profile(*this),
      orders(*this),
      transfer(*this),
      host_(host),
      parts_(root()) {
}

LobbyScreen::~LobbyScreen() = default;

// Can be run again on the same visit: it resets what is shown, and attachButton() skips buttons
// that still have their handler. It also clears the message line, so a text meant to stay must be
// set afterwards.
void LobbyScreen::lobbyInit() {
    dates.dismiss();
    panel.reset();
    parts_.message.setText("");
    parts_.username.setText("username: " + host_.username());
    showBalance();
    parts_.playLoading.setVisible(false);
    parts_.refreshLoading.setVisible(false);
    sound.showState();
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        attachButton(static_cast<Button>(i));
    }
}

void LobbyScreen::showBalance() {
    double chips = host_.chips();
    // A balance that is infinite or not a number is displayed as "0"; the host's value is left as
    // it is.
    parts_.chips.setText(std::isfinite(chips) ? formatNumber(chips) : "0");
}

// The host is updated first because showBalance() reads the balance back from it.
void LobbyScreen::setChips(double chips) {
    host_.setChips(chips);
    showBalance();
}

void LobbyScreen::showMessage(const std::string& text) {
    parts_.message.setText(text);
}

void LobbyScreen::attachButton(Button which) {
    Connection& connection = buttons_[static_cast<std::size_t>(which)];
    if (!connection.connected()) {
        connection = parts_.button(which).connect(EventKind::Click, handlerOf(which));
    }
}

Node::Handler LobbyScreen::handlerOf(Button which) {
    // Without a default case, compilers that check enum switches can point out a button added
    // without a handler. buyPackage breaks out to the final return, which goes through the host
    // because the packages page belongs to the app and not to this visit.
    switch (which) {
        case Button::refreshChips:
            return [this](Event& e) { refresh.onRefChipsFun(e); };
        case Button::soundOff:
            return [this](Event& e) { sound.onSndOffFun(e); };
        case Button::soundOn:
            return [this](Event& e) { sound.onSndOnFun(e); };
        case Button::logout:
            return [this](Event& e) { onLogoutFun(e); };
        case Button::profile:
            return [this](Event& e) { profile.onProfileFun(e); };
        case Button::howToPlay:
            return [this](Event& e) { howToPlay.onHTPFun(e); };
        case Button::playNow:
            return [this](Event& e) { onPlayNowFun(e); };
        case Button::pointTransfer:
            return [this](Event& e) { transfer.onPointTransFun(e); };
        case Button::report:
            return [this](Event& e) { report.onReportFun(e); };
        case Button::comingSoon:
            return [this](Event& e) { onComeSoonFun(e); };
        case Button::buyPackage:
            break;
    }
    return [this](Event& e) { host_.packages().onBuyPackageFun(e); };
}

// The last thing the visit does: the login screen's visit replaces it.
void LobbyScreen::onLogoutFun(Event& event) {
    host_.logOut(event);
}

void LobbyScreen::onComeSoonFun(Event&) {
    playSound("Click");
}

void LobbyScreen::onPlayNowFun(Event&) {
    onPlayNowFun();
}

void LobbyScreen::onPlayNowFun() {
    playSound("Click");
    showMessage("");
    // The request runs under the visit's own replies(), so its handlers, which capture this, are
    // tied to the visit. The loading text and waiting state are set after send() returns and would
    // overwrite the result of a reply handled inside it.
    services_.exchange.send(
        RequestSite::PlayNowRead, {{"userid", host_.playerid()}},
        {[this](const std::string& body) { completed_read_fn(body); },
         [this](const std::string& reason) { IOErrorEvent_read_fn(reason); },
         [this](const std::string& reason) { securityErrorEvent_read_fn(reason); }},
        replies());
    showMessage(GameEntry::kLoadingText);
    setLobbyWaiting(true);
}

// A refusal shows the server's message, and a reply that yields no GameData shows the endpoint's
// text for unreadable replies; both return the lobby to use. On success the buttons stay
// disconnected, since entering the game ends the visit. Nothing may follow enterGame(), as this
// screen may be gone by then.
void LobbyScreen::completed_read_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::PlayNowRead, body);
    if (reply.refused()) {
        giveLobbyBack(reply.msg());
        return;
    }
    std::optional<GameData> data = GameData::read(reply);
    if (!data) {
        giveLobbyBack(std::string(endpointFor(RequestSite::PlayNowRead).onUnreadableReply.text));
        return;
    }
    showMessage("");
    parts_.playLoading.setVisible(false);
    host_.enterGame(*data);
}

void LobbyScreen::IOErrorEvent_read_fn(const std::string&) {
    giveLobbyBack(
        std::string(endpointFor(RequestSite::PlayNowRead).onTransportOrSecurityFailure.text));
}

void LobbyScreen::securityErrorEvent_read_fn(const std::string&) {
    giveLobbyBack(
        std::string(endpointFor(RequestSite::PlayNowRead).onTransportOrSecurityFailure.text));
}

// The lobby's set-up attaches its handlers again, at most once each.
void LobbyScreen::giveLobbyBack(const std::string& message) {
    // The order matters: the controls are enabled, lobbyInit() reconnects them and blanks the
    // message line, and then the message is written.
    setLobbyWaiting(false);
    lobbyInit();
    showMessage(message);
}

void LobbyScreen::setLobbyWaiting(bool waiting) {
    parts_.playLoading.setVisible(waiting);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const ButtonRow& row = kButtons[i];
        Node& node = *parts_.buttons[i];
        // Of the two sound buttons, the hidden one is left alone when waiting starts. When waiting
        // ends both are made usable, so the one hidden now is ready if the switch is flipped
        // later.
        bool shows = node.visible() || !row.soundSwitch;
        if (row.disabledWhileWaiting && (shows || !waiting)) {
            ControlState::setUsable(node, !waiting);
        }
        // Handlers go from all eleven buttons, including the package button that keeps its look.
        // Ending the wait doesn't reconnect them; lobbyInit() does.
        if (waiting) {
            buttons_[i].disconnect();
        }
    }
}

}  // namespace roulette
