#pragma once

#include <optional>
#include <string>

#include "server/core/Clock.h"
#include "server/core/Form.h"
#include "server/core/Reply.h"
#include "server/core/ServerConfig.h"
#include "server/data/SessionOwner.h"
#include "server/db/Database.h"
#include "server/security/LoginThrottle.h"
#include "server/security/PasswordHasher.h"
#include "server/security/SignupLimit.h"

namespace roulette::server {

// Registration, login and logout, the profile, the password change and the balance refresh.
class AccountService {
  public:
    static constexpr const char* kSessionCookie = "roulette_session";

    AccountService(Database& database, const Clock& clock, const ServerConfig& config);

    // Counted against the sign-ups of the address's group.
    Reply registerPlayer(const Form& form, const std::string& address);
    // overTls: the player's connection is TLS as far as a trusted proxy, whose cookie is then
    // sent back over TLS only.
    Reply login(const Form& form, const std::string& address, bool overTls);
    // Ends the session that the request carries when its player has the user name sent.
    Reply logout(const Form& form, const std::optional<std::string>& sessionToken);
    Reply profile(const SessionOwner& owner);
    Reply changePassword(const SessionOwner& owner, const Form& form);
    Reply refreshBalance(const SessionOwner& owner);

    // The player that a session token belongs to, if it is still valid.
    std::optional<SessionOwner> sessionOwner(const std::string& token);

    const PasswordHasher& hasher() const { return hasher_; }

  private:
    // Where a login's tries are counted: its name at its address group, the group, and the name
    // from anywhere.
    struct LoginKeys {
        std::string nameAtAddress;
        std::string address;
        std::string name;
    };

    std::string sessionCookie(const std::string& token, bool overTls) const;
    // Refuses a login while its name at its address, the address, or the name must wait;
    // otherwise counts the try as failed until it proves right.
    void admitLogin(const LoginKeys& keys);
    void refuseSignupWhileLimited(Connection& connection, const std::string& group);

    Database& database_;
    const Clock& clock_;
    const ServerConfig& config_;
    PasswordHasher hasher_;
    LoginThrottle userThrottle_;
    LoginThrottle addressThrottle_;
    // Guesses at one name from every address: slowed to one a minute, never locked out.
    LoginThrottle accountThrottle_;
    LoginThrottle passwordThrottle_;
    SignupLimit signupLimit_;
    std::string unknownUserHash_;
};

}  // namespace roulette::server
