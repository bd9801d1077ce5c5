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

namespace roulette::server {

// Registration, login and logout, the profile, the password change and the balance refresh.
class AccountService {
  public:
    static constexpr const char* kSessionCookie = "roulette_session";

    AccountService(Database& database, const Clock& clock, const ServerConfig& config);

    Reply registerPlayer(const Form& form);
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

  private:
    std::string sessionCookie(const std::string& token, bool overTls) const;
    // Refuses a login while its name at its address, or the address, must wait; otherwise counts
    // the try as failed until it proves right.
    void admitLogin(const std::string& userKey, const std::string& addressKey);

    Database& database_;
    const Clock& clock_;
    const ServerConfig& config_;
    PasswordHasher hasher_;
    LoginThrottle userThrottle_;
    LoginThrottle addressThrottle_;
    std::string unknownUserHash_;
};

}  // namespace roulette::server
