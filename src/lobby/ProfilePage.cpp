#include "lobby/ProfilePage.h"

#include <array>

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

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
    lobby_.playSound("Click");
    InfoPanel& panel = lobby_.panel;
    panel.turnTo(kProfilePage);
    update_.disconnect();
    panel.part(kLoading).setVisible(false);
    onReadProfile();
}

void ProfilePage::onReadProfile() {
    InfoPanel& panel = lobby_.panel;
    panel.setText(kMessage, "");
    panel.send(
        RequestSite::Profile, {{"userid", lobby_.playerid()}},
        [this](const std::string& body) { completed_profile_fn(body); },
        [this] { IOErrorEvent_profile_fn(""); });
    holdForReply();
}

void ProfilePage::completed_profile_fn(const std::string& body) {
    InfoPanel& panel = lobby_.panel;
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
    lobby_.panel.setText(
        kMessage, std::string(endpointFor(RequestSite::Profile).onTransportOrSecurityFailure.text));
    giveBack();
}

std::string ProfilePage::checkForm() {
    InfoPanel& panel = lobby_.panel;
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
    InfoPanel& panel = lobby_.panel;
    if (std::string refusal = checkForm(); !refusal.empty()) {
        panel.setText(kMessage, refusal);
        return;
    }
    panel.setText(kMessage, "");
    panel.send(
        RequestSite::PasswordUpdate,
        {{"userid", lobby_.playerid()},
         {"opassword", panel.field(kOldPassword).text()},
         {"npassword", panel.field(kNewPassword).text()}},
        [this](const std::string& body) { completed_pwd_fn(body); },
        [this] { IOErrorEvent_pwd_fn(""); });
    holdForReply();
}

void ProfilePage::completed_pwd_fn(const std::string& body) {
    InfoPanel& panel = lobby_.panel;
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
        lobby_.host().passwordChanged(changed);
        for (const char* name : kPasswordFields) {
            ControlState::showPlaceholder(panel.field(name));
        }
    }
    giveBack();
}

void ProfilePage::IOErrorEvent_pwd_fn(const std::string&) {
    lobby_.panel.setText(
        kMessage,
        std::string(endpointFor(RequestSite::PasswordUpdate).onTransportOrSecurityFailure.text));
    giveBack();
}

void ProfilePage::showUnreadable(RequestSite site) {
    lobby_.panel.setText(kMessage, std::string(endpointFor(site).onUnreadableReply.text));
}

void ProfilePage::holdForReply() {
    InfoPanel& panel = lobby_.panel;
    panel.holdForReply(kWaitParts);
    Node& update = panel.part(kUpdate);
    ControlState::setUsable(update, false);
    update_.disconnect();
    for (const char* name : kPasswordFields) {
        lobby_.fields().unwatch(panel.field(name));
    }
}

void ProfilePage::giveBack() {
    InfoPanel& panel = lobby_.panel;
    panel.giveBack(kWaitParts);
    Node& update = panel.part(kUpdate);
    ControlState::setUsable(update, true);
    if (!update_.connected()) {
        update_ = update.connect(EventKind::Click, [this](Event& e) { onPwdUpdateFun(e); });
    }
    for (const char* name : kPasswordFields) {
        lobby_.fields().watch(panel.field(name));
    }
}

}  // namespace roulette
