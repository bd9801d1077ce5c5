#include "server/support/LedgerAudit.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>

namespace roulette::server::test {

namespace {

class Reader {
  public:
    explicit Reader(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + path);
        }
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Reader() { sqlite3_close(db_); }

    std::vector<std::vector<std::int64_t>> rows(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        std::vector<std::vector<std::int64_t>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::int64_t> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                row.push_back(sqlite3_column_int64(stmt, i));
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    std::string text(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        std::string value;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

LedgerAudit::LedgerAudit(std::string databasePath) : path_(std::move(databasePath)) {
}

std::int64_t LedgerAudit::scalar(const std::string& sql) const {
    auto rows = Reader(path_).rows(sql);
    return rows.empty() || rows[0].empty() ? 0 : rows[0][0];
}

std::string LedgerAudit::integrity() const {
    return Reader(path_).text("PRAGMA integrity_check");
}

std::vector<std::string> LedgerAudit::problems() const {
    Reader reader(path_);
    std::vector<std::string> problems;
    auto expect = [&](std::int64_t actual, std::int64_t wanted, const std::string& what) {
        if (actual != wanted) {
            problems.push_back(what + ": " + std::to_string(actual) + " instead of " +
                               std::to_string(wanted));
        }
    };
    auto one = [&](const std::string& sql) {
        auto rows = reader.rows(sql);
        return rows.empty() || rows[0].empty() ? 0 : rows[0][0];
    };

    std::map<std::int64_t, std::int64_t> running;
    for (const auto& row :
         reader.rows("SELECT uid, amount, balance_after FROM ledger ORDER BY id")) {
        running[row[0]] += row[1];
        expect(row[2], running[row[0]],
               "balance_after of a row of player " + std::to_string(row[0]));
    }
    for (const auto& row : reader.rows("SELECT uid, balance FROM players")) {
        expect(row[1], running[row[0]], "balance of player " + std::to_string(row[0]));
    }

    expect(one("SELECT -COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'bet'"),
           one("SELECT COALESCE(SUM(total), 0) FROM bets"), "chips staked");
    expect(one("SELECT COUNT(*) FROM ledger WHERE kind = 'bet'"), one("SELECT COUNT(*) FROM bets"),
           "bet rows");
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'win'"),
           one("SELECT COALESCE(SUM(win), 0) FROM bets WHERE taken_at IS NOT NULL"), "wins taken");
    expect(one("SELECT COUNT(*) FROM bets WHERE taken_at IS NOT NULL AND NOT win > 0"), 0,
           "takes without a win");
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'transfer'"), 0,
           "chips made by transfers");
    expect(one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind = 'purchase'"),
           one("SELECT COALESCE(SUM(chips), 0) FROM purchases"), "chips bought");

    std::int64_t held =
        one("SELECT COALESCE(SUM(win), 0) FROM bets WHERE win > 0 AND taken_at IS NULL");
    expect(one("SELECT SUM(balance) FROM players") + held,
           one("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE kind IN ('signup', 'purchase')") -
               one("SELECT COALESCE(SUM(total), 0) FROM bets") +
               one("SELECT COALESCE(SUM(win), 0) FROM bets"),
           "balances plus held wins");
    return problems;
}

}  // namespace roulette::server::test
