#include "lobby/ProfilePage.h"

#include <array>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr PageWaitParts kWaitParts{ProfilePage::kMessage, ProfilePage::kLoading,
                                   ProfilePage::kClose};
constexpr std::array<const char*, 3> kPasswordFields = {
    ProfilePage::kOldPassword, ProfilePage::kNewPassword, ProfilePage::kConfirmPassword};

struct ProfileLine {
    const char* field;
    const char* label;
    const char* key;
};
// The labels and the reply keys cross over: "username: " shows the server's userid.
constexpr std::array<ProfileLine, 4> kProfileLines = {{
    {ProfilePage::kUserId, "username: ", "userid"},
    {ProfilePage::kUserName, "player id: ", "username"},
    {ProfilePage::kChips, "chips: ", "balance"},
    {ProfilePage::kMobile, "mobile: ", "mobile"},
}};

struct FormCheck {
    const char* field;
    const char* placeholder;
    const char* message;
};
constexpr std::array<FormCheck, 3> kFormChecks = {{
    {ProfilePage::kOldPassword, "old password", "Old password should not be empty."},
    {ProfilePage::kNewPassword, "new password", "New password should not be empty."},
    {ProfilePage::kConfirmPassword, "confirm password", "Confirm password should not be empty."},
}};

}  // namespace

void ProfilePage::onProfileFun(Event&) {
    app_.utils.playSound("Click");
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kProfilePage);
    panel.part(kLoading).setVisible(false);
    onReadProfile();
}

void ProfilePage::onReadProfile() {
    InfoPanel& panel = app_.lobby.panel;
    panel.setText(kMessage, "");
    panel.send(
        RequestSite::Profile, {{"userid", app_.playerid}},
        [this](const std::string& body) { completed_profile_fn(body); },
        [this] { IOErrorEvent_profile_fn(""); });
    holdForReply();
}

void ProfilePage::completed_profile_fn(const std::string& body) {
    InfoPanel& panel = app_.lobby.panel;
    ServerReply reply = ServerReply::forSite(RequestSite::Profile, body);
    if (reply.refused()) {
        panel.setText(kMessage, reply.msg());
        giveBack();
        return;
    }
    std::array<std::string, kProfileLines.size()> values;
    for (std::size_t i = 0; i < kProfileLines.size(); ++i) {
        std::optional<std::string> value = reply.text(kProfileLines[i].key);
        if (!reply.passed() || !value) {
            showUnreadable(RequestSite::Profile);
            giveBack();
            return;
        }
        values[i] = *value;
    }
    panel.setText(kMessage, "");
    for (std::size_t i = 0; i < kProfileLines.size(); ++i) {
        panel.setText(kProfileLines[i].field, kProfileLines[i].label + values[i]);
    }
    giveBack();
}

void ProfilePage::IOErrorEvent_profile_fn(const std::string&) {
    app_.lobby.panel.setText(
        kMessage, std::string(endpointFor(RequestSite::Profile).onTransportOrSecurityFailure.text));
    giveBack();
}

std::string ProfilePage::checkForm() {
    InfoPanel& panel = app_.lobby.panel;
    for (const FormCheck& check : kFormChecks) {
        const std::string& text = panel.field(check.field).text();
        if (text.empty() || text == check.placeholder) {
            return check.message;
        }
    }
    if (panel.field(kNewPassword).text() != panel.field(kConfirmPassword).text()) {
        return "New and confirm password not match.";
    }
    return "";
}

void ProfilePage::onPwdUpdateFun(Event&) {
    InfoPanel& panel = app_.lobby.panel;
    if (std::string refusal = checkForm(); !refusal.empty()) {
        panel.setText(kMessage, refusal);
        return;
    }
    panel.setText(kMessage, "");
    panel.send(
        RequestSite::PasswordUpdate,
        {{"userid", app_.playerid},
         {"opassword", panel.field(kOldPassword).text()},
         {"npassword", panel.field(kNewPassword).text()}},
        [this](const std::string& body) { completed_pwd_fn(body); },
        [this] { IOErrorEvent_pwd_fn(""); });
    holdForReply();
}

void ProfilePage::completed_pwd_fn(const std::string& body) {
    InfoPanel& panel = app_.lobby.panel;
    ServerReply reply = ServerReply::forSite(RequestSite::PasswordUpdate, body);
    if (reply.unreadable()) {
        showUnreadable(RequestSite::PasswordUpdate);
        giveBack();
        return;
    }
    panel.setText(kMessage, reply.msg());
    if (reply.passed()) {
        // The remembered password would no longer sign the player in at the next start.
        std::string changed = panel.field(kNewPassword).text();
        app_.pass = changed;
        app_.login.remembered().remember(app_.username, changed);
        for (const char* name : kPasswordFields) {
            ControlState::showPlaceholder(panel.field(name));
        }
    }
    giveBack();
}

void ProfilePage::IOErrorEvent_pwd_fn(const std::string&) {
    app_.lobby.panel.setText(
        kMessage,
        std::string(endpointFor(RequestSite::PasswordUpdate).onTransportOrSecurityFailure.text));
    giveBack();
}

void ProfilePage::showUnreadable(RequestSite site) {
    app_.lobby.panel.setText(kMessage, std::string(endpointFor(site).onUnreadableReply.text));
}

void ProfilePage::holdForReply() {
    InfoPanel& panel = app_.lobby.panel;
    panel.holdForReply(kWaitParts);
    Node& update = panel.part(kUpdate);
    ControlState::setUsable(update, false);
    update.removeListener(EventKind::Click, kUpdateKey);
    for (const char* name : kPasswordFields) {
        app_.unwatchField(panel.field(name));
    }
}

void ProfilePage::giveBack() {
    InfoPanel& panel = app_.lobby.panel;
    panel.giveBack(kWaitParts);
    Node& update = panel.part(kUpdate);
    ControlState::setUsable(update, true);
    update.onClick([this](Event& e) { onPwdUpdateFun(e); }, kUpdateKey);
    for (const char* name : kPasswordFields) {
        app_.watchField(panel.field(name));
    }
}

}  // namespace roulette
