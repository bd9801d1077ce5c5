/*
 * Recomputes the money in a store from different tables and compares the results. One helper
 * fetches integer rows and another takes a single number from them; problems feeds both into one
 * comparison that adds a line of text per mismatch, so an empty list means that the checks agreed.
 * The checks are separate queries with no transaction opened around them here, so writes made
 * between two of them can show up as mismatches.
 */
#include "server/support/LedgerAudit.h"

#include <map>

#include "server/db/Schema.h"

namespace roulette::server::test {

LedgerAudit::LedgerAudit(const std::string& location)
    : store_(Store::at(location)), connection_(store_->connect(Connection::Role::Read)) {
}

LedgerAudit::~LedgerAudit() = default;

std::vector<std::vector<std::int64_t>> LedgerAudit::rows(const std::string& sql,
                                                         int columns) const {
    Statement query = connection_->prepare(sql);
    std::vector<std::vector<std::int64_t>> out;
    while (query.step()) {
        std::vector<std::int64_t> row;
        for (int i = 0; i < columns; ++i) {
            row.push_back(query.integer(i));
        }
        out.push_back(row);
    }
    return out;
}

std::int64_t LedgerAudit::scalar(const std::string& sql) const {
    // A query without rows counts as 0.
    auto found = rows(sql, 1);
    return found.empty() ? 0 : found[0][0];
}

int LedgerAudit::schemaVersion() const {
    auto writer = store_->connect(Connection::Role::Write);
    return Schema::version(*writer);
}

std::string LedgerAudit::integrity() const {
    if (connection_->dialect() != Dialect::Sqlite) {
        return "ok";
    }
    // SQLite answers a single row "ok" for a sound file and otherwise rows describing the damage,
    // of which the first is returned.
    Statement query = connection_->prepare("PRAGMA integrity_check");
    return query.step() ? query.text(0) : "";
}

std::vector<std::string> LedgerAudit::problems() const {
    std::vector<std::string> problems;
    auto expect = [&](std::int64_t actual, std::int64_t wanted, const std::string& what) {
        if (actual != wanted) {
            problems.push_back(what + ": " + std::to_string(actual) + " instead of " +
                               std::to_string(wanted));
        }
    };
    auto one = [&](const std::string& sql) { return scalar(sql); };

    // Running sum per player, starting from 0 and built in id order: amounts 1000, -50 and 20 must
    // carry balance_after 1000, 950 and 970. The sum is not reset to a wrong balance_after, so
    // each row is judged by the amounts alone.
    std::map<std::int64_t, std::int64_t> running;
    for (const auto& row : rows("SELECT uid, amount, balance_after FROM ledger ORDER BY id", 3)) {
        running[row[0]] += row[1];
        expect(row[2], running[row[0]],
               "balance_after of a row of player " + std::to_string(row[0]));
    }
    // A player without ledger rows gets 0 from the map, and so must have a balance of 0.
    for (const auto& row : rows("SELECT uid, balance FROM players", 2)) {
        expect(row[1], running[row[0]], "balance of player " + std::to_string(row[0]));
    }

    // Stakes stand in the ledger as negative amounts, hence the minus: rows of -30 and -20 match
    // bets of 30 and 20.
    expect(one("SELECT -COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'bet'"),
           one("SELECT COALESCE(SUM(total), 0) FROM bets"), "chips staked");
    expect(one("SELECT COUNT(*) FROM ledger WHERE kind = 'bet'"), one("SELECT COUNT(*) FROM bets"),
           "bet rows");
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'win'"),
           one("SELECT COALESCE(SUM(win), 0) FROM bet_results WHERE taken_at IS NOT NULL"),
           "wins taken");
    expect(one("SELECT COUNT(*) FROM bet_results WHERE taken_at IS NOT NULL AND NOT win > 0"), 0,
           "takes without a win");
    // A transfer moves chips between players, so its rows, such as -100 and +100, must cancel out.
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'transfer'"), 0,
           "chips made by transfers");
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'purchase'"),
           one("SELECT COALESCE(SUM(chips), 0) FROM purchases"), "chips bought");

    // Wins not yet taken have no ledger row and are in no balance, so they are added to the
    // balances below.
    std::int64_t held =
        one("SELECT COALESCE(SUM(win), 0) FROM bet_results WHERE win > 0 AND taken_at IS NULL");
    // For a signup of 1000, a bet of 100 and an untaken win of 360, the left side is 900 + 360 and
    // the right side 1000 - 100 + 360, both 1260. Taking the win moves 360 from held to the
    // balance and changes neither side.
    expect(one("SELECT SUM(balance) FROM players") + held,
           one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind IN ('signup', 'purchase')") -
               one("SELECT COALESCE(SUM(total), 0) FROM bets") +
               one("SELECT COALESCE(SUM(win), 0) FROM bet_results"),
           "balances plus held wins");
    return problems;
}

}  // namespace roulette::server::test
