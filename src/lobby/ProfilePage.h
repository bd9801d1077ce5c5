#pragma once

#include <array>
#include <optional>
#include <string>

#include "lobby/InfoPanel.h"
#include "net/RequestSite.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;
class Node;
class TextField;

// Page 4: the profile as the server knows it, and the password change.
class ProfilePage {
  public:
    static constexpr const char* kUserId = "uid_txt";
    static constexpr const char* kUserName = "uname_txt";
    static constexpr const char* kChips = "chips_txt";
    static constexpr const char* kMobile = "mobile_txt";
    static constexpr const char* kOldPassword = "oldpwd_txt";
    static constexpr const char* kNewPassword = "newpwd_txt";
    static constexpr const char* kConfirmPassword = "confirmpwd_txt";
    static constexpr const char* kUpdate = "update_btn";
    static constexpr const char* kMessage = "prof_mess_txt";
    static constexpr const char* kLoading = "loading2_mc";
    static constexpr const char* kClose = "close1_btn";

    // The parts of the page, bound each time it is built.
    struct Parts {
        explicit Parts(Node& page);
        // In the order of the lines: user id, user name, chips, mobile.
        std::array<TextField*, 4> lines;
        TextField& oldPassword;
        TextField& newPassword;
        TextField& confirmPassword;
        std::array<TextField*, 3> passwords() const {
            return {&oldPassword, &newPassword, &confirmPassword};
        }
        Node& update;
        TextField& message;
        Node& loading;
        Node& close;
    };

    explicit ProfilePage(LobbyScreen& lobby) : lobby_(lobby) {}

    void onProfileFun(Event& event);
    void onReadProfile();
    void completed_profile_fn(const std::string& body);
    void IOErrorEvent_profile_fn(const std::string& reason);

    void onPwdUpdateFun(Event& event);
    void completed_pwd_fn(const std::string& body);
    void IOErrorEvent_pwd_fn(const std::string& reason);

  private:
    // The first failing check's message, or empty when the form may be sent.
    std::string checkForm();
    void holdForReply();
    void giveBack();
    void showUnreadable(RequestSite site);
    PageWaitParts waitParts() const { return {parts_->message, parts_->loading, parts_->close}; }

    LobbyScreen& lobby_;
    std::optional<Parts> parts_;
    Connection update_;
};

}  // namespace roulette
