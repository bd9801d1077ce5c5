#include "server/data/BetTable.h"

#include <limits>

namespace roulette::server {

namespace {

const std::string kColumns = "SELECT game_id, uid, total, stakes, win, taken_at FROM bets ";

}  // namespace

bool BetTable::insert(Connection& connection, const Bet& bet, const Stakes& stakes,
                      std::int64_t now) {
    connection
        .prepare(
            "INSERT INTO bets (game_id, uid, total, stakes, placed_at) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT DO NOTHING")
        .bind(bet.gameId, bet.uid, bet.total, bet.stakes, now)
        .run();
    if (connection.changes() != 1) {
        return false;
    }
    if (connection.dialect() == Dialect::Postgres) {
        // One round trip for all the stakes rather than one each.
        connection
            .prepare(
                "INSERT INTO bet_stakes (game_id, slot_key, uid, stake) "
                "SELECT ?, key, ?, value::BIGINT FROM jsonb_each_text(?::JSONB)")
            .bind(bet.gameId, bet.uid, bet.stakes)
            .run();
        return true;
    }
    for (const auto& [key, stake] : stakes.entries()) {
        connection
            .prepare("INSERT INTO bet_stakes (game_id, slot_key, uid, stake) VALUES (?, ?, ?, ?)")
            .bind(bet.gameId, key, bet.uid, stake)
            .run();
    }
    return true;
}

bool BetTable::holdOpen(Connection& connection, std::int64_t gameId) {
    if (connection.dialect() == Dialect::Postgres) {
        Statement hold = connection.prepare("SELECT hold_game_open(?)");
        hold.bind(gameId);
        return hold.step() && hold.integer(0) == 1;
    }
    // SQLite's write lock holds every other server off until this transaction ends.
    Statement settled = connection.prepare("SELECT 1 FROM settled_games WHERE game_id = ?");
    settled.bind(gameId);
    return !settled.step();
}

std::optional<Bet> BetTable::find(Connection& connection, std::int64_t gameId, std::int64_t uid) {
    Statement query = connection.prepare(kColumns + "WHERE game_id = ? AND uid = ?");
    query.bind(gameId, uid);
    if (!query.step()) {
        return std::nullopt;
    }
    return fromRow(query);
}

std::optional<std::int64_t> BetTable::oldestUnsettledGame(Connection& connection,
                                                          std::int64_t upTo) {
    Statement query = connection.prepare(
        "SELECT MIN(game_id) FROM bets WHERE game_id <= ? AND game_id > "
        "(SELECT COALESCE(MAX(game_id), ?) FROM settled_games)");
    query.bind(upTo, std::numeric_limits<std::int64_t>::min());
    if (!query.step() || query.isNull(0)) {
        return std::nullopt;
    }
    return query.integer(0);
}

std::int64_t BetTable::settle(Connection& connection, std::int64_t gameId, unsigned number,
                              std::int64_t now) {
    if (connection.dialect() == Dialect::Postgres) {
        // Waits for the bets that other servers are committing to this game.
        connection.prepare("SELECT pg_advisory_xact_lock(?)").bind(gameId).run();
    }
    connection
        .prepare(
            "INSERT INTO settled_games (game_id, settled_at) VALUES (?, ?) "
            "ON CONFLICT DO NOTHING")
        .bind(gameId, now)
        .run();
    if (connection.changes() == 0) {
        return 0;
    }
    return connection.dialect() == Dialect::Sqlite ? settleOnSqlite(connection, gameId, number)
                                                   : settleOnPostgres(connection, gameId, number);
}

// The winners' sums into a keyed scratch table of the writer's own, then one pass over the
// game's bets, each looking its win up there: linear, and about half the time of an UPDATE ...
// FROM. (A lookup in a subquery of the sums instead would scan them per bet: quadratic when
// every bettor wins.) CROSS JOIN is an order to SQLite: the number's few payouts first.
std::int64_t BetTable::settleOnSqlite(Connection& connection, std::int64_t gameId,
                                      unsigned number) {
    connection.run(
        "CREATE TEMP TABLE IF NOT EXISTS settling_wins "
        "(uid INTEGER PRIMARY KEY, amount INTEGER NOT NULL)");
    connection.run("DELETE FROM settling_wins");
    connection
        .prepare(
            "INSERT INTO settling_wins (uid, amount) SELECT s.uid, SUM(s.stake * p.multiplier) "
            "FROM payouts p CROSS JOIN bet_stakes s ON s.game_id = ?1 AND s.slot_key = p.slot_key "
            "WHERE p.number = ?2 GROUP BY s.uid")
        .bind(gameId, static_cast<std::int64_t>(number))
        .run();
    connection
        .prepare(
            "UPDATE bets SET win = COALESCE((SELECT amount FROM settling_wins w "
            "WHERE w.uid = bets.uid), 0) WHERE game_id = ? AND win IS NULL")
        .bind(gameId)
        .run();
    return connection.changes();
}

// The winners' sums joined to their bets, then every other bet of the game lost.
std::int64_t BetTable::settleOnPostgres(Connection& connection, std::int64_t gameId,
                                        unsigned number) {
    connection
        .prepare(
            "UPDATE bets SET win = w.amount FROM (SELECT s.uid, SUM(s.stake * p.multiplier) AS "
            "amount FROM payouts p JOIN bet_stakes s ON s.game_id = ?1 AND s.slot_key = "
            "p.slot_key WHERE p.number = ?2 GROUP BY s.uid) w "
            "WHERE bets.game_id = ?1 AND bets.uid = w.uid AND bets.win IS NULL")
        .bind(gameId, static_cast<std::int64_t>(number))
        .run();
    std::int64_t winners = connection.changes();
    connection.prepare("UPDATE bets SET win = 0 WHERE game_id = ? AND win IS NULL")
        .bind(gameId)
        .run();
    return winners + connection.changes();
}

std::optional<Bet> BetTable::oldestHeld(Connection& connection, std::int64_t uid,
                                        std::int64_t beforeGame) {
    Statement query = connection.prepare(
        kColumns +
        "WHERE uid = ? AND game_id < ? AND win > 0 AND taken_at IS NULL ORDER BY game_id LIMIT 1");
    query.bind(uid, beforeGame);
    if (!query.step()) {
        return std::nullopt;
    }
    return fromRow(query);
}

bool BetTable::markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                         std::int64_t now) {
    connection
        .prepare("UPDATE bets SET taken_at = ? WHERE game_id = ? AND uid = ? AND taken_at IS NULL")
        .bind(now, gameId, uid)
        .run();
    return connection.changes() == 1;
}

Bet BetTable::fromRow(const Statement& row) {
    Bet bet{row.integer(0), row.integer(1), row.integer(2),
            row.text(3),    std::nullopt,   !row.isNull(5)};
    if (!row.isNull(4)) {
        bet.win = row.integer(4);
    }
    return bet;
}

}  // namespace roulette::server
