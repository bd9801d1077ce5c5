/*
 * Moves a player's balance and records the move in the ledger, with the resulting balance on the
 * row. The sufficiency check sits inside the UPDATE itself, so no separate read can go stale
 * before the write. SQLite takes two statements and PostgreSQL one, with the same outcome.
 */
#include "server/data/Ledger.h"

#include "server/core/Refusal.h"

namespace roulette::server {

std::int64_t Ledger::post(Connection& connection, std::int64_t uid, std::string_view kind,
                          std::int64_t amount, std::string_view counterparty,
                          std::string_view reference, std::int64_t now) {
    if (connection.dialect() == Dialect::Postgres) {
        return postInOneStatement(connection, uid, kind, amount, counterparty, reference, now);
    }
    // With a balance of 100, an amount of -100 passes and leaves 0, while -150 would leave -50 and
    // matches no row. An unknown uid matches none either, and so gets the same refusal.
    Statement update = connection.prepare(
        "UPDATE players SET balance = balance + ? WHERE uid = ? AND balance + ? >= 0 "
        "RETURNING balance");
    update.bind(amount, uid, amount);
    if (!update.step()) {
        throw Refusal("Insufficient balance.");
    }
    std::int64_t balance = update.integer(0);
    update.run();
    connection
        .prepare(
            "INSERT INTO ledger (uid, created_at, kind, amount, balance_after, counterparty, "
            "reference) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(uid, now, kind, amount, balance, counterparty, reference)
        .run();
    return balance;
}

// The same update and row as one statement, so one round trip to the server.
std::int64_t Ledger::postInOneStatement(Connection& connection, std::int64_t uid,
                                        std::string_view kind, std::int64_t amount,
                                        std::string_view counterparty, std::string_view reference,
                                        std::int64_t now) {
    // When the guard fails, moved is empty, the INSERT selects nothing and no row comes back.
    // Otherwise its balance is the one after the update. The numbered parameters let amount and
    // uid be bound once though used repeatedly.
    Statement post = connection.prepare(
        "WITH moved AS (UPDATE players SET balance = balance + ?1 "
        "WHERE uid = ?2 AND balance + ?1 >= 0 RETURNING balance) "
        "INSERT INTO ledger (uid, created_at, kind, amount, balance_after, counterparty, "
        "reference) SELECT ?2, ?3::BIGINT, ?4::TEXT, ?1, balance, ?5::TEXT, ?6::TEXT FROM moved "
        "RETURNING balance_after");
    post.bind(amount, uid, now, kind, counterparty, reference);
    if (!post.step()) {
        throw Refusal("Insufficient balance.");
    }
    return post.integer(0);
}

std::vector<LedgerEntry> Ledger::between(Connection& connection, std::int64_t uid,
                                         std::int64_t from, std::int64_t to) {
    // The range is half-open so that adjoining ones share no row: an entry at 1000 falls in 1000
    // to 2000, not in 0 to 1000. Ordering by id keeps entries of the same millisecond in a fixed
    // order.
    Statement query = connection.prepare(
        "SELECT created_at, kind, amount, balance_after, counterparty, reference FROM ledger "
        "WHERE uid = ? AND created_at >= ? AND created_at < ? ORDER BY id");
    query.bind(uid, from, to);
    std::vector<LedgerEntry> entries;
    while (query.step()) {
        entries.push_back({query.integer(0), query.text(1), query.integer(2), query.integer(3),
                           query.text(4), query.text(5)});
    }
    return entries;
}

}  // namespace roulette::server
