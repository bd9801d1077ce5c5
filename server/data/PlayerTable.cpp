/*
 * Creates players and finds them by name, pid or uid. The lookups share one column list and one
 * row reader, and give nullopt when no row matches. A new player starts with a balance of 0, and
 * insert() reads the finished row back through byUid().
 */
#include "server/data/PlayerTable.h"

#include "server/rules/NameRule.h"

namespace roulette::server {

namespace {

// one() reads these columns by position, so a change of order here needs the same change there.
const std::string kColumns =
    "SELECT uid, pid, user_name, password_hash, mobile, balance FROM players ";

}  // namespace

std::optional<Player> PlayerTable::insert(Connection& connection, std::string_view userName,
                                          std::string_view passwordHash, std::string_view mobile,
                                          std::int64_t now) {
    // This lookup also matches on the exact user_name, and spares the insert when the name is
    // plainly taken.
    if (byName(connection, userName)) {
        return std::nullopt;
    }
    // Another server on the store may have taken the name since: then no row comes back.
    Statement insert = connection.prepare(
        "INSERT INTO players (user_name, name_key, password_hash, mobile, balance, created_at) "
        "VALUES (?, ?, ?, ?, 0, ?) ON CONFLICT DO NOTHING RETURNING uid");
    insert.bind(userName, NameRule::caseKey(userName), passwordHash, mobile, now);
    if (!insert.step()) {
        return std::nullopt;
    }
    std::int64_t uid = insert.integer(0);
    insert.run();
    // The pid is derived from the uid, which the database assigns on insert, so it can only be set
    // afterwards. The read that follows must come after this update to return the player with its
    // pid.
    connection.prepare("UPDATE players SET pid = ? WHERE uid = ?").bind(pidFor(uid), uid).run();
    return byUid(connection, uid);
}

std::optional<Player> PlayerTable::byName(Connection& connection, std::string_view userName) {
    // The exact spelling first: older accounts may share a key that they did not share before.
    Statement query =
        connection.prepare(kColumns + "WHERE name_key = ?1 OR user_name = ?2 " +
                           (connection.dialect() == Dialect::Sqlite
                                ? "ORDER BY user_name = ?2 COLLATE BINARY DESC LIMIT 1"
                                : "ORDER BY user_name = ?2 DESC LIMIT 1"));
    // The name matches by case key or by exact spelling. The comparison in ORDER BY is true for
    // the exact one, and descending order puts true first, so LIMIT 1 prefers it over a row that
    // merely shares the key.
    query.bind(NameRule::caseKey(userName), userName);
    return one(query);
}

std::optional<Player> PlayerTable::byPid(Connection& connection, std::string_view pid) {
    Statement query = connection.prepare(kColumns + "WHERE pid = ?");
    query.bind(pid);
    return one(query);
}

std::optional<Player> PlayerTable::byUid(Connection& connection, std::int64_t uid) {
    Statement query = connection.prepare(kColumns + "WHERE uid = ?");
    query.bind(uid);
    return one(query);
}

// An unknown uid changes no row and raises no error here.
void PlayerTable::setPasswordHash(Connection& connection, std::int64_t uid,
                                  std::string_view passwordHash) {
    connection.prepare("UPDATE players SET password_hash = ? WHERE uid = ?")
        .bind(passwordHash, uid)
        .run();
}

// Uid 1 becomes "RP100001" and uid 25 "RP100025"; distinct uids give distinct pids.
std::string PlayerTable::pidFor(std::int64_t uid) {
    return "RP" + std::to_string(100000 + uid);
}

// Expects a query already bound and built on kColumns, and reads just its first row.
std::optional<Player> PlayerTable::one(Statement& query) {
    if (!query.step()) {
        return std::nullopt;
    }
    return Player{query.integer(0), query.text(1), query.text(2),
                  query.text(3),    query.text(4), query.integer(5)};
}

}  // namespace roulette::server
