/*
 * Stores bets and turns them into wins with SQL that suits both SQLite and PostgreSQL. A bet is
 * written twice, as one row with its stakes in JSON and as one row per slot, which settling joins
 * with the payouts. Placing a bet and settling its game exclude each other through holdOpen() and
 * the lock in settle(), so no bet slips into a game already settled. Wins then wait in their own
 * rows until markTaken() claims them. Methods work on the caller's connection and leave the
 * transaction to it.
 */
#include "server/data/BetTable.h"

#include <limits>

namespace roulette::server {

namespace {

// A bet with its outcome: no win before the game is settled, 0 when it lost.
const std::string kColumns = "SELECT game_id, uid, total, stakes, win, taken_at FROM bet_results ";

}  // namespace

bool BetTable::insert(Connection& connection, const Bet& bet, const Stakes& stakes,
                      std::int64_t now) {
    connection
        .prepare(
            "INSERT INTO bets (game_id, uid, total, stakes, placed_at) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT DO NOTHING")
        .bind(bet.gameId, bet.uid, bet.total, bet.stakes, now)
        .run();
    // No row changed means the player already has a bet in this game; returning here keeps the
    // second bet's stakes from being added to the first's.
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
    // A row means the game is settled, so the game is open exactly when the query finds none.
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
    // With no game settled yet, the smallest 64-bit value stands in for the newest settled one, so
    // that every game up to upTo qualifies.
    query.bind(upTo, std::numeric_limits<std::int64_t>::min());
    // MIN over no rows still yields one row, holding NULL, so the NULL check is what detects that
    // nothing is left to settle.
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
    // The row in settled_games is the claim on the game: whoever finds it already there writes no
    // wins, so a game is never paid out twice.
    if (connection.changes() == 0) {
        return 0;
    }
    // The winners' sums straight into their win rows, in player order, so they are appended.
    // CROSS JOIN is an order to SQLite: the number's few payouts first.
    const std::string join = connection.dialect() == Dialect::Sqlite ? "CROSS JOIN" : "JOIN";
    // Stakes of 10 on a slot paying 36 and 5 on one paying 2, both covering the number, give one
    // win of 10 * 36 + 5 * 2 = 370. A player with no stake on a covering slot gets no row. The
    // numbered placeholders let the game id be bound once and used twice.
    connection
        .prepare(
            "INSERT INTO wins (game_id, uid, amount) SELECT ?1, s.uid, "
            "SUM(s.stake * p.multiplier) FROM payouts p " +
            join +
            " bet_stakes s ON s.game_id = ?1 AND s.slot_key = p.slot_key "
            "WHERE p.number = ?2 GROUP BY s.uid")
        .bind(gameId, static_cast<std::int64_t>(number))
        .run();
    // Counts losing bets too, so a result of 0 can also mean a newly settled game that nobody bet
    // on.
    Statement bets = connection.prepare("SELECT COUNT(*) FROM bets WHERE game_id = ?");
    bets.bind(gameId);
    bets.step();
    return bets.integer(0);
}

std::optional<Bet> BetTable::oldestHeld(Connection& connection, std::int64_t uid,
                                        std::int64_t beforeGame) {
    // The columns must keep the order of kColumns, because fromRow() reads them by position.
    Statement query = connection.prepare(
        "SELECT b.game_id, b.uid, b.total, b.stakes, w.amount, w.taken_at FROM wins w "
        "JOIN bets b ON b.game_id = w.game_id AND b.uid = w.uid "
        "WHERE w.uid = ? AND w.game_id < ? AND w.taken_at IS NULL ORDER BY w.game_id LIMIT 1");
    query.bind(uid, beforeGame);
    if (!query.step()) {
        return std::nullopt;
    }
    return fromRow(query);
}

bool BetTable::markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                         std::int64_t now) {
    // The taken_at condition makes the claim and its check one step: of two attempts on the same
    // win, only the first changes a row and returns true.
    connection
        .prepare("UPDATE wins SET taken_at = ? WHERE game_id = ? AND uid = ? AND taken_at IS NULL")
        .bind(now, gameId, uid)
        .run();
    return connection.changes() == 1;
}

Bet BetTable::fromRow(const Statement& row) {
    Bet bet{row.integer(0), row.integer(1), row.integer(2),
            row.text(3),    std::nullopt,   !row.isNull(5)};
    // A NULL amount leaves win unset, which keeps an unsettled game apart from a lost bet, whose
    // win is 0.
    if (!row.isNull(4)) {
        bet.win = row.integer(4);
    }
    return bet;
}

}  // namespace roulette::server
