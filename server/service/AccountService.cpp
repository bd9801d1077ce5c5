/*
 * Handles a player's account requests, from sign-up and login to password change and logout. The
 * methods work through short database reads and writes, and answer with a Reply or throw a
 * Refusal. Password hashing is slow, so it runs between those calls and not inside them. Tries at
 * a password pass through the throttles, and sign-ups through signupLimit_. A login hands out a
 * token that sessionOwner later turns back into the SessionOwner which profile, changePassword and
 * refreshBalance take.
 */
#include "server/service/AccountService.h"

#include <algorithm>

#include "server/core/Refusal.h"
#include "server/data/Ledger.h"
#include "server/data/PlayerTable.h"
#include "server/data/SessionTable.h"
#include "server/rules/NameRule.h"
#include "server/security/AddressGroup.h"
#include "server/security/SessionToken.h"

namespace roulette::server {

namespace {

// One text for an unknown name and a wrong password, so the reply does not tell which it was.
const std::string kBadLogin = "Invalid username or password.";
const std::string kTakenName = "This username is already taken.";

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kFiveMinutesMs = 5 * kMinuteMs;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// "1 second", "2 seconds".
std::string countOf(std::int64_t count, const std::string& unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// Rounds up, so that nobody is told to come back too soon: 1 ms gives "1 minute", 90 minutes stay
// minutes and 91 become "2 hours".
std::string waitText(std::int64_t waitMs) {
    std::int64_t minutes = (waitMs + kMinuteMs - 1) / kMinuteMs;
    if (minutes > 90) {
        return countOf((minutes + 59) / 60, "hour");
    }
    return countOf(minutes, "minute");
}

// Leading zeros are lost in the number. stoll throws on text that starts with no number or does
// not fit 64 bits.
std::int64_t mobileNumber(const std::string& mobile) {
    return mobile.empty() ? 0 : std::stoll(mobile);
}

}  // namespace

// Each policy gives the free failures, first wait and longest wait, then the quiet time and
// lasting count where they differ from the defaults. The account throttle goes by name alone, so
// its wait is capped at one minute, which limits how long failures made elsewhere can hold a
// player up; from 100 failures on, its count no longer lapses with time. Members are built in the
// order the class declares them, so hasher_ must be declared before unknownUserHash_.
AccountService::AccountService(Database& database, const Clock& clock, const ServerConfig& config)
    : database_(database),
      clock_(clock),
      config_(config),
      hasher_(config.passwordCost),
      userThrottle_({"login:", 5, 1000, kFiveMinutesMs}),
      addressThrottle_({"address:", 20, 1000, kFiveMinutesMs}),
      accountThrottle_({"account:", 10, 1000, kMinuteMs, kHourMs, 100}),
      passwordThrottle_({"password:", 5, 1000, kFiveMinutesMs}),
      signupLimit_({config.signupsPerHour, config.signupsPerDay}),
      unknownUserHash_(hasher_.hash("not a password of anyone")) {
}

Reply AccountService::registerPlayer(const Form& form, const std::string& address) {
    const std::string& userName = form.required("username");
    const std::string& password = form.required("password");
    const std::string& mobile = form.required("mobile");
    if (!NameRule::isValidUserName(userName)) {
        throw Refusal("Please enter valid username.");
    }
    if (!NameRule::isValid(password)) {
        throw Refusal("Please enter valid password.");
    }
    if (!NameRule::isValidMobile(mobile)) {
        throw Refusal("Please enter valid mobile.");
    }
    const std::string group = AddressGroup::of(address);
    // The cheap refusals come before the hash, which costs 64 MiB and tens of milliseconds.
    database_.read([&](Connection& connection) {
        refuseSignupWhileLimited(connection, group);
        if (PlayerTable::byName(connection, userName)) {
            throw Refusal(kTakenName);
        }
    });
    std::string hash = hasher_.hash(password);
    return database_.write([&](Connection& connection) {
        // The first check may be stale by now, as other sign-ups can finish while the hash runs.
        // The hold has to come before the second check, so that a rival's row is already there to
        // be seen.
        signupLimit_.holdGroup(connection, group);
        refuseSignupWhileLimited(connection, group);
        std::int64_t now = clock_.nowMillis();
        auto player = PlayerTable::insert(connection, userName, hash, mobile, now);
        if (!player) {
            throw Refusal(kTakenName);
        }
        // Counted only once the player exists, so a taken name uses up none of the group's limit.
        signupLimit_.count(connection, group, now);
        if (config_.signupGrant > 0) {
            Ledger::post(connection, player->uid, Ledger::kSignup, config_.signupGrant,
                         Ledger::kHouse, "", now);
        }
        Reply reply = Reply::ok("Registration successful. Please log in.");
        reply.body["pid"] = player->pid;
        return reply;
    });
}

Reply AccountService::login(const Form& form, const std::string& address, bool overTls) {
    const std::string& userName = form.required("username");
    const std::string& password = form.required("password");
    const std::string group = AddressGroup::of(address);
    // Three keys: this name from this group, the group with any name, and the name from anywhere.
    // caseKey folds letter case, so another spelling of the name earns no fresh tries.
    const LoginKeys keys{NameRule::caseKey(userName) + " from " + group, group,
                         NameRule::caseKey(userName)};
    admitLogin(keys);

    auto player = database_.read(
        [&](Connection& connection) { return PlayerTable::byName(connection, userName); });
    // An unknown name is still checked, against a hash made at start, so that the answer takes
    // about as long as for a known one.
    bool valid = hasher_.verify(player ? player->passwordHash : unknownUserHash_, password);
    if (!player || !valid) {
        throw Refusal(kBadLogin);
    }

    std::string token = SessionToken::generate();
    database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        // A right password wipes the counts tied to this name but takes only this one try off the
        // group's. Otherwise a login to one account would erase the failures made on others.
        userThrottle_.clear(connection, keys.nameAtAddress);
        accountThrottle_.clear(connection, keys.name);
        addressThrottle_.takeBackTry(connection, keys.address);
        SessionTable::purgeExpired(connection, now);
        SessionTable::insert(connection, SessionToken::hashOf(token), player->uid, now,
                             now + config_.sessionLifetimeMs);
    });
    Reply reply = Reply::ok("Login successful.");
    reply.body["version_no"] = config_.appVersion;
    reply.body["username"] = player->userName;
    reply.body["pid"] = player->pid;
    reply.body["balance"] = player->balance;
    reply.body["uid"] = player->uid;
    reply.body["distID"] = "";
    reply.body["mobile"] = mobileNumber(player->mobile);
    reply.cookies.push_back(sessionCookie(token, overTls));
    return reply;
}

Reply AccountService::logout(const Form& form, const std::optional<std::string>& sessionToken) {
    const std::string& userName = form.required("username");
    // Without a token there is nothing to end, so logout succeeds. A token with no live session
    // ends the same way below.
    if (!sessionToken) {
        return Reply::ok("You are logged out.");
    }
    std::string tokenHash = SessionToken::hashOf(*sessionToken);
    return database_.write([&](Connection& connection) {
        auto owner = SessionTable::find(connection, tokenHash, clock_.nowMillis());
        // The mismatch throws before the removal, so the other player's session stays.
        if (owner && NameRule::caseKey(owner->userName) != NameRule::caseKey(userName)) {
            throw Refusal("This session belongs to another player.");
        }
        SessionTable::remove(connection, tokenHash);
        return Reply::ok("You are logged out.");
    });
}

Reply AccountService::profile(const SessionOwner& owner) {
    auto player = database_.read(
        [&](Connection& connection) { return PlayerTable::byUid(connection, owner.uid); });
    Reply reply = Reply::ok("Profile");
    // The client shows userid after "username: " and username after "player id: ".
    reply.body["userid"] = player->userName;
    reply.body["username"] = player->pid;
    reply.body["balance"] = player->balance;
    reply.body["mobile"] = player->mobile;
    return reply;
}

Reply AccountService::changePassword(const SessionOwner& owner, const Form& form) {
    const std::string& oldPassword = form.required("opassword");
    const std::string& newPassword = form.required("npassword");
    std::string key = std::to_string(owner.uid);
    // The try is counted before the password is checked, so a wrong one needs no further step: its
    // failure already stands.
    database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        if (passwordThrottle_.waitMillis(connection, key, now) > 0) {
            throw Refusal("Too many wrong passwords. Please try again later.");
        }
        passwordThrottle_.forgetQuiet(connection, now);
        passwordThrottle_.countTry(connection, key, now);
    });
    auto player = database_.read(
        [&](Connection& connection) { return PlayerTable::byUid(connection, owner.uid); });
    if (!hasher_.verify(player->passwordHash, oldPassword)) {
        throw Refusal("Old password is incorrect.");
    }
    // Tested only after the old password proved right, so the counted try is cleared although the
    // change is refused.
    if (!NameRule::isValid(newPassword)) {
        database_.write([&](Connection& connection) { passwordThrottle_.clear(connection, key); });
        throw Refusal(
            "The new password must start with a letter and have 5 to 21 letters, digits, "
            "full stops, apostrophes or underscores.");
    }
    std::string hash = hasher_.hash(newPassword);
    database_.write([&](Connection& connection) {
        passwordThrottle_.clear(connection, key);
        PlayerTable::setPasswordHash(connection, owner.uid, hash);
        // Whoever else held the old password is signed out with it.
        SessionTable::removeOthersOf(connection, owner.uid, owner.tokenHash);
    });
    return Reply::ok("Your password has been changed.");
}

Reply AccountService::refreshBalance(const SessionOwner& owner) {
    auto player = database_.read(
        [&](Connection& connection) { return PlayerTable::byUid(connection, owner.uid); });
    Reply reply = Reply::ok("Balance");
    reply.body["balance"] = player->balance;
    return reply;
}

// Sessions are stored by the token's hash, so the token is hashed before the lookup. Expiry is
// judged by the clock at the time of the call.
std::optional<SessionOwner> AccountService::sessionOwner(const std::string& token) {
    std::string tokenHash = SessionToken::hashOf(token);
    return database_.read([&](Connection& connection) {
        return SessionTable::find(connection, tokenHash, clock_.nowMillis());
    });
}

// Kept no longer than the session lasts; Secure only where the player's side is TLS, since a
// client does not keep a Secure cookie that came over cleartext.
std::string AccountService::sessionCookie(const std::string& token, bool overTls) const {
    // Max-Age is in seconds while the config holds milliseconds: 3600000 becomes 3600. HttpOnly
    // hides the cookie from page scripts, and SameSite=Strict keeps it off requests that other
    // sites start.
    return std::string(kSessionCookie) + "=" + token + "; Path=" + config_.basePath +
           "; Max-Age=" + std::to_string(config_.sessionLifetimeMs / 1000) +
           "; HttpOnly; SameSite=Strict" + (overTls ? "; Secure" : "");
}

// Lets a login go on or throws. The longest of the three waits decides, and a refused try is not
// counted, so asking too early does not lengthen the wait.
void AccountService::admitLogin(const LoginKeys& keys) {
    database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        std::int64_t wait = std::max({userThrottle_.waitMillis(connection, keys.nameAtAddress, now),
                                      addressThrottle_.waitMillis(connection, keys.address, now),
                                      accountThrottle_.waitMillis(connection, keys.name, now)});
        if (wait > 0) {
            throw Refusal("Too many failed logins. Please try again in " +
                          countOf((wait + 999) / 1000, "second") + ".");
        }
        // forgetQuiet touches only keys under its own prefix, so each throttle has to be asked.
        for (const LoginThrottle* throttle :
             {&userThrottle_, &addressThrottle_, &accountThrottle_}) {
            throttle->forgetQuiet(connection, now);
        }
        userThrottle_.countTry(connection, keys.nameAtAddress, now);
        addressThrottle_.countTry(connection, keys.address, now);
        accountThrottle_.countTry(connection, keys.name, now);
    });
}

// registerPlayer calls this twice: early, to spare the hash, and again under holdGroup, where the
// answer decides.
void AccountService::refuseSignupWhileLimited(Connection& connection, const std::string& group) {
    std::int64_t wait = signupLimit_.waitMillis(connection, group, clock_.nowMillis());
    if (wait > 0) {
        throw Refusal("Too many new accounts from your address. Please try again in " +
                      waitText(wait) + ".");
    }
}

}  // namespace roulette::server
