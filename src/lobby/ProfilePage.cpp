/*
 * Reads the player's profile from the server into page 4 and sends the password change typed
 * there. onProfileFun builds the page and binds parts_, which the later methods dereference, so it
 * has to run first. A request is followed by holdForReply, and its end, by answer or failure,
 * passes through giveBack, which hands the controls back. The update button gets its click handler
 * only in giveBack, so no password can be sent from it until the first profile read has ended.
 */
#include "lobby/ProfilePage.h"

#include <array>

#include "lobby/LobbyScreen.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerReply.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

namespace roulette {

namespace {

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

// In the order of Parts::passwords.
struct FormCheck {
    // A field that still holds this text is refused just like an empty one.
    const char* placeholder;
    const char* message;
};
// Checked from top to bottom, so a form left wholly empty is told about the old password only.
constexpr std::array<FormCheck, 3> kFormChecks = {{
    {"old password", "Old password should not be empty."},
    {"new password", "New password should not be empty."},
    {"confirm password", "Confirm password should not be empty."},
}};

// Looks the fields up in table order, so entry i belongs to kProfileLines[i]; completed_profile_fn
// relies on that pairing. The size comes from the table while Parts::lines is declared with 4, so
// a fifth row does not compile until the header changes too.
std::array<TextField*, kProfileLines.size()> linesOf(Node& page) {
    std::array<TextField*, kProfileLines.size()> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = &page.getAs<TextField>(kProfileLines[i].field);
    }
    return fields;
}

}  // namespace

ProfilePage::Parts::Parts(Node& page)
    : lines(linesOf(page)),
      oldPassword(page.getAs<TextField>(kOldPassword)),
      newPassword(page.getAs<TextField>(kNewPassword)),
      confirmPassword(page.getAs<TextField>(kConfirmPassword)),
      update(page.get(kUpdate)),
      message(page.getAs<TextField>(kMessage)),
      loading(page.get(kLoading)),
      close(page.get(kClose)) {
}

void ProfilePage::onProfileFun(Event&) {
    lobby_.playSound("Click");
    // Parts holds references, which cannot be pointed elsewhere, so each visit constructs a new
    // one over the page that turnTo returns.
    parts_.emplace(lobby_.panel.turnTo(kProfilePage));
    // update_ may still hold the click of an earlier visit's button; giveBack connects the new one
    // when the read has ended.
    update_.disconnect();
    parts_->loading.setVisible(false);
    onReadProfile();
}

void ProfilePage::onReadProfile() {
    parts_->message.setText("");
    lobby_.panel.send(
        RequestSite::Profile, {{"userid", lobby_.playerid()}},
        [this](const std::string& body) { completed_profile_fn(body); },
        [this] { IOErrorEvent_profile_fn(""); });
    // The callbacks have to come after this line: an answer delivered inside send would give the
    // page back first, and this call would then leave it held.
    holdForReply();
}

void ProfilePage::completed_profile_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::Profile, body);
    if (reply.refused()) {
        parts_->message.setText(reply.msg());
        giveBack();
        return;
    }
    // Gathered first and written only when all are there, so a reply without "balance" leaves the
    // lines as they were instead of half filled.
    std::array<std::string, kProfileLines.size()> values;
    for (std::size_t i = 0; i < kProfileLines.size(); ++i) {
        std::optional<std::string> value = reply.text(kProfileLines[i].key);
        // A reply that was neither refused nor passed ends here on the first round, whether or not
        // the key is present.
        if (!reply.passed() || !value) {
            showUnreadable(RequestSite::Profile);
            giveBack();
            return;
        }
        values[i] = *value;
    }
    parts_->message.setText("");
    for (std::size_t i = 0; i < kProfileLines.size(); ++i) {
        // A userid of "ann7" shows as "username: ann7".
        parts_->lines[i]->setText(kProfileLines[i].label + values[i]);
    }
    giveBack();
}

void ProfilePage::IOErrorEvent_profile_fn(const std::string&) {
    parts_->message.setText(
        std::string(endpointFor(RequestSite::Profile).onTransportOrSecurityFailure.text));
    giveBack();
}

// Presence comes before equality, so the two new passwords are compared only when both were typed.
// The comparison is exact: "Abc1" and "abc1" do not match.
std::string ProfilePage::checkForm() {
    for (std::size_t i = 0; i < kFormChecks.size(); ++i) {
        const std::string& text = parts_->passwords()[i]->text();
        if (text.empty() || text == kFormChecks[i].placeholder) {
            return kFormChecks[i].message;
        }
    }
    if (parts_->newPassword.text() != parts_->confirmPassword.text()) {
        return "New and confirm password not match.";
    }
    return "";
}

void ProfilePage::onPwdUpdateFun(Event&) {
    if (std::string refusal = checkForm(); !refusal.empty()) {
        parts_->message.setText(refusal);
        return;
    }
    parts_->message.setText("");
    // The confirmation is not sent; it has done its work in checkForm.
    lobby_.panel.send(
        RequestSite::PasswordUpdate,
        {{"userid", lobby_.playerid()},
         {"opassword", parts_->oldPassword.text()},
         {"npassword", parts_->newPassword.text()}},
        [this](const std::string& body) { completed_pwd_fn(body); },
        [this] { IOErrorEvent_pwd_fn(""); });
    holdForReply();
}

void ProfilePage::completed_pwd_fn(const std::string& body) {
    ServerReply reply = ServerReply::forSite(RequestSite::PasswordUpdate, body);
    if (reply.unreadable()) {
        showUnreadable(RequestSite::PasswordUpdate);
        giveBack();
        return;
    }
    // A refusal and a success both show the server's own words. After a refusal the typed texts
    // stay in the fields.
    parts_->message.setText(reply.msg());
    if (reply.passed()) {
        // The remembered password would no longer sign the player in at the next start.
        std::string changed = parts_->newPassword.text();
        lobby_.host().passwordChanged(changed);
        // Runs after the new password has been copied out, since it resets the field that password
        // was read from.
        for (TextField* field : parts_->passwords()) {
            ControlState::showPlaceholder(*field);
        }
    }
    giveBack();
}

// No answer tells whether the server made the change, so the typed texts stay and passwordChanged
// is not called.
void ProfilePage::IOErrorEvent_pwd_fn(const std::string&) {
    parts_->message.setText(
        std::string(endpointFor(RequestSite::PasswordUpdate).onTransportOrSecurityFailure.text));
    giveBack();
}

// Writes the text only; the caller still has to call giveBack.
void ProfilePage::showUnreadable(RequestSite site) {
    parts_->message.setText(std::string(endpointFor(site).onUnreadableReply.text));
}

// Closes the form while a request is out, so a second click cannot send another. Each call needs a
// later giveBack, or the button stays unusable.
void ProfilePage::holdForReply() {
    lobby_.panel.holdForReply(waitParts());
    ControlState::setUsable(parts_->update, false);
    update_.disconnect();
    for (TextField* field : parts_->passwords()) {
        lobby_.fields().unwatch(*field);
    }
}

void ProfilePage::giveBack() {
    lobby_.panel.giveBack(waitParts());
    ControlState::setUsable(parts_->update, true);
    // A connection that is still live is kept, so calling giveBack twice leaves one handler.
    if (!update_.connected()) {
        update_ = parts_->update.connect(EventKind::Click, [this](Event& e) { onPwdUpdateFun(e); });
    }
    for (TextField* field : parts_->passwords()) {
        lobby_.fields().watch(*field);
    }
}

}  // namespace roulette
