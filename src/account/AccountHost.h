#pragma once

#include <string>
#include <string_view>

namespace roulette {

// What an accepted login tells about the player.
struct LoginIdentity {
    std::string username;
    std::string playerid;
    double chips;
    double uid;
    std::string distributorID;
    double mobile;
};

// What the account screens ask of the rest of the app: values in, values out.
class AccountHost {
  public:
    virtual ~AccountHost() = default;

    virtual void playSound(std::string_view sound) = 0;
    virtual void openStorePage() = 0;
    // The version the server must name for a login to be accepted.
    virtual std::string versionNo() const = 0;
    // The previous bet of the device is dropped (a new player may be signing in).
    virtual void clearPreviousBet() = 0;
    // No player is signed in: identity and balance cleared.
    virtual void forgetIdentity() = 0;
    // A login went out with these texts; a later logout confirmation must not end it.
    virtual void loginSent(const std::string& username, const std::string& password) = 0;
    // The server accepted the login: the player is remembered and the lobby shows.
    virtual void signedIn(const LoginIdentity& identity) = 0;
    virtual void showRegistration() = 0;
    // The login screen again; the identity is left as it is.
    virtual void backToLogin() = 0;
};

}  // namespace roulette
