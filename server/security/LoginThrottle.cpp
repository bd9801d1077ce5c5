/*
 * Keeps one row per prefixed key, with its failures and the time of its last try, and works out
 * the wait from that. A caller asks waitMillis first and, when it gives 0, calls countTry in the
 * same write; a right try then goes to clear or takeBackTry.
 */
#include "server/security/LoginThrottle.h"

#include <algorithm>

namespace roulette::server {

std::int64_t LoginThrottle::waitMillis(Connection& connection, std::string_view key,
                                       std::int64_t now) const {
    Statement query =
        connection.prepare("SELECT failures, last_at FROM login_failures WHERE key = ?");
    query.bind(stored(key));
    if (!query.step()) {
        return 0;
    }
    std::int64_t failures = query.integer(0);
    std::int64_t last = query.integer(1);
    // countTry and forgetQuiet apply this same test in SQL, so a change to one must be made in all
    // three.
    if (now - last > policy_.quietMs && failures < policy_.lastingFailures) {
        return 0;
    }
    return std::max<std::int64_t>(0, last + delayAfter(failures) - now);
}

void LoginThrottle::countTry(Connection& connection, std::string_view key, std::int64_t now) const {
    connection
        .prepare(
            "INSERT INTO login_failures (key, failures, last_at) VALUES (?1, 1, ?2) "
            "ON CONFLICT (key) DO UPDATE SET "
            "failures = CASE WHEN ?2 - login_failures.last_at > ?3 "
            "AND login_failures.failures < ?4 THEN 1 "
            "ELSE login_failures.failures + 1 END, last_at = ?2")
        .bind(stored(key), now, policy_.quietMs, policy_.lastingFailures)
        .run();
}

void LoginThrottle::clear(Connection& connection, std::string_view key) const {
    connection.prepare("DELETE FROM login_failures WHERE key = ?").bind(stored(key)).run();
}

void LoginThrottle::takeBackTry(Connection& connection, std::string_view key) const {
    // last_at stays as countTry set it, so a wait that the remaining failures earn runs from the
    // right try.
    connection
        .prepare("UPDATE login_failures SET failures = failures - 1 WHERE key = ? AND failures > 0")
        .bind(stored(key))
        .run();
}

void LoginThrottle::forgetQuiet(Connection& connection, std::int64_t now) const {
    connection
        .prepare(
            "DELETE FROM login_failures WHERE last_at < ?1 AND failures < ?2 "
            "AND substr(key, 1, ?3) = ?4")
        .bind(now - policy_.quietMs, policy_.lastingFailures,
              static_cast<std::int64_t>(policy_.prefix.size()), policy_.prefix)
        .run();
}

std::string LoginThrottle::stored(std::string_view key) const {
    return policy_.prefix + std::string(key);
}

// No wait while fewer than freeFailures tries have failed; after that each wait doubles.
std::int64_t LoginThrottle::delayAfter(std::int64_t failures) const {
    if (failures < policy_.freeFailures) {
        return 0;
    }
    std::int64_t delay = policy_.baseDelayMs;
    // With 5 free failures, a base of 1000 ms and a cap of 300000, 5 failures give 1000, 7 give
    // 4000 and 14 reach 512000, cut to 300000. Stopping at the cap also keeps a huge count from
    // overflowing delay.
    for (std::int64_t i = policy_.freeFailures; i < failures && delay < policy_.maxDelayMs; ++i) {
        delay *= 2;
    }
    return std::min(delay, policy_.maxDelayMs);
}

}  // namespace roulette::server
