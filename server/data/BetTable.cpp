#include "server/data/BetTable.h"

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
    for (const auto& [key, stake] : stakes.entries()) {
        connection
            .prepare("INSERT INTO bet_stakes (game_id, slot_key, uid, stake) VALUES (?, ?, ?, ?)")
            .bind(bet.gameId, key, bet.uid, stake)
            .run();
    }
    return true;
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
        "COALESCE((SELECT MAX(game_id) FROM settled_games), -9223372036854775808)");
    query.bind(upTo);
    if (!query.step() || query.isNull(0)) {
        return std::nullopt;
    }
    return query.integer(0);
}

std::int64_t BetTable::settle(Connection& connection, std::int64_t gameId, unsigned number,
                              std::int64_t now) {
    connection
        .prepare(
            "INSERT INTO settled_games (game_id, settled_at) VALUES (?, ?) "
            "ON CONFLICT DO NOTHING")
        .bind(gameId, now)
        .run();
    if (connection.changes() == 0) {
        return 0;
    }
    // One pass over the game's bets, winners and losers alike, each looking up its win among
    // the winners' sums.
    connection
        .prepare(
            "WITH w AS (SELECT s.uid, SUM(s.stake * p.multiplier) AS amount FROM payouts p "
            "CROSS JOIN bet_stakes s ON s.game_id = ?1 AND s.slot_key = p.slot_key "
            "WHERE p.number = ?2 GROUP BY s.uid) "
            "UPDATE bets SET win = COALESCE((SELECT amount FROM w WHERE w.uid = bets.uid), 0) "
            "WHERE game_id = ?1 AND win IS NULL")
        .bind(gameId, static_cast<std::int64_t>(number))
        .run();
    return connection.changes();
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

void BetTable::markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                         std::int64_t now) {
    connection.prepare("UPDATE bets SET taken_at = ? WHERE game_id = ? AND uid = ?")
        .bind(now, gameId, uid)
        .run();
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
