/*
 * Limits sign-ups per address group by looking at the rows of the last hour and the last day.
 * Inside the write that makes an account the order is holdGroup, waitMillis, count, since the lock
 * helps only when taken before the check.
 */
#include "server/security/SignupLimit.h"

#include <algorithm>

namespace roulette::server {

namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

}  // namespace

std::int64_t SignupLimit::waitMillis(Connection& connection, std::string_view group,
                                     std::int64_t now) const {
    return std::max(waitInWindow(connection, group, now, kHourMs, policy_.perHour),
                    waitInWindow(connection, group, now, kDayMs, policy_.perDay));
}

void SignupLimit::holdGroup(Connection& connection, std::string_view group) const {
    // SQLite has one writer already; PostgreSQL servers each have their own.
    if (connection.dialect() == Dialect::Postgres) {
        // PostgreSQL keeps this lock until the transaction ends. Two groups whose hashes collide
        // merely wait for each other.
        connection.prepare("SELECT pg_advisory_xact_lock(1919251317, hashtext(?))")
            .bind(group)
            .run();
    }
}

void SignupLimit::count(Connection& connection, std::string_view group, std::int64_t now) const {
    // A day is the longest window, so waitInWindow needs none of the rows deleted here.
    connection.prepare("DELETE FROM signups WHERE created_at <= ?").bind(now - kDayMs).run();
    connection.prepare("INSERT INTO signups (address, created_at) VALUES (?, ?)")
        .bind(group, now)
        .run();
}

// When the limit is reached, the window frees once its limit-th latest sign-up leaves it.
std::int64_t SignupLimit::waitInWindow(Connection& connection, std::string_view group,
                                       std::int64_t now, std::int64_t windowMs, int limit) const {
    if (limit <= 0) {
        return 0;
    }
    // With a limit of 3 the offset is 2: if the third latest sign-up is 10 minutes old, the hour
    // window frees in 50 minutes. With fewer than 3 there is no row and no wait.
    Statement query = connection.prepare(
        "SELECT created_at FROM signups WHERE address = ? AND created_at > ? "
        "ORDER BY created_at DESC LIMIT 1 OFFSET ?");
    query.bind(group, now - windowMs, limit - 1);
    if (!query.step()) {
        return 0;
    }
    return std::max<std::int64_t>(1, query.integer(0) + windowMs - now);
}

}  // namespace roulette::server
