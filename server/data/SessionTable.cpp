/*
 * Stores login sessions under a token hash and resolves a hash to its player. Expiry is judged in
 * the queries against the caller's clock, so a stale row stops working before purgeExpired deletes
 * it.
 */
#include "server/data/SessionTable.h"

namespace roulette::server {

void SessionTable::insert(Connection& connection, std::string_view tokenHash, std::int64_t uid,
                          std::int64_t now, std::int64_t expiresAt) {
    connection
        .prepare(
            "INSERT INTO sessions (token_hash, uid, created_at, expires_at) VALUES (?, ?, ?, ?)")
        .bind(tokenHash, uid, now, expiresAt)
        .run();
}

// A session with expires_at 500 is found at 499 but not at 500. An unknown hash, an expired
// session and a missing player row all give nullopt alike.
std::optional<SessionOwner> SessionTable::find(Connection& connection, std::string_view tokenHash,
                                               std::int64_t now) {
    Statement query = connection.prepare(
        "SELECT p.uid, p.pid, p.user_name FROM sessions s JOIN players p ON p.uid = s.uid "
        "WHERE s.token_hash = ? AND s.expires_at > ?");
    query.bind(tokenHash, now);
    if (!query.step()) {
        return std::nullopt;
    }
    // The hash goes back with the owner, so a caller can hand it to removeOthersOf as the session
    // to keep.
    return SessionOwner{query.integer(0), query.text(1), query.text(2), std::string(tokenHash)};
}

void SessionTable::remove(Connection& connection, std::string_view tokenHash) {
    connection.prepare("DELETE FROM sessions WHERE token_hash = ?").bind(tokenHash).run();
}

void SessionTable::removeOthersOf(Connection& connection, std::int64_t uid,
                                  std::string_view keptTokenHash) {
    connection.prepare("DELETE FROM sessions WHERE uid = ? AND token_hash <> ?")
        .bind(uid, keptTokenHash)
        .run();
}

// The exact complement of the test in find: no row that find would still accept is deleted.
void SessionTable::purgeExpired(Connection& connection, std::int64_t now) {
    connection.prepare("DELETE FROM sessions WHERE expires_at <= ?").bind(now).run();
}

}  // namespace roulette::server
