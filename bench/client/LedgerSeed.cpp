/*
 * Looks up a player's uid and balance in the SQLite file, then inserts the ledger rows for that
 * player in one transaction. A failure on the way returns its reason as text, and the rows then
 * vanish together, because closing the connection rolls back an open transaction. The smart
 * pointers finalize the statements before the database closes, which sqlite3_close requires.
 */
#include "client/LedgerSeed.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace roulette::bench {

namespace {

constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// On an SQL error the result holds null, which the player lookup tests before it steps.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement, &sqlite3_finalize);
}

}  // namespace

std::string LedgerSeed::write(const std::string& databaseFile, const std::string& userName,
                              int rows, std::int64_t dayStartMs) {
    sqlite3* opened = nullptr;
    if (sqlite3_open(databaseFile.c_str(), &opened) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(opened);
        return "cannot open " + databaseFile;
    }
    Database db(opened, &sqlite3_close);
    sqlite3_busy_timeout(db.get(), 5000);
    Statement player = prepare(db.get(), "SELECT uid, balance FROM players WHERE user_name = ?");
    sqlite3_bind_text(player.get(), 1, userName.c_str(), -1, SQLITE_TRANSIENT);
    if (!player || sqlite3_step(player.get()) != SQLITE_ROW) {
        return "no player " + userName + " in " + databaseFile;
    }
    std::int64_t uid = sqlite3_column_int64(player.get(), 0);
    std::int64_t balance = sqlite3_column_int64(player.get(), 1);
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db.get());
    }
    Statement insert = prepare(db.get(),
                               "INSERT INTO ledger (uid, created_at, kind, amount, balance_after, "
                               "counterparty, reference) VALUES (?, ?, 'transfer', ?, ?, ?, '')");
    // 10,000 rows lie 8,640 ms apart. The max keeps a count of 0 from dividing by zero.
    const std::int64_t spacingMs = kDayMs / std::max(rows, 1);
    for (int i = 0; i < rows; ++i) {
        bool in = i % 2 == 0;
        // Rows 2k and 2k+1 share an amount, so the second undoes the first: rows 0 and 1 move 5,
        // rows 2 and 3 move 10, up to 485 at rows 192 and 193, then 5 again.
        std::int64_t amount = 5 * (1 + (i / 2) % 97);
        sqlite3_bind_int64(insert.get(), 1, uid);
        sqlite3_bind_int64(insert.get(), 2, dayStartMs + i * spacingMs);
        sqlite3_bind_int64(insert.get(), 3, in ? amount : -amount);
        sqlite3_bind_int64(insert.get(), 4, in ? balance + amount : balance);
        sqlite3_bind_text(insert.get(), 5, "RP900001", -1, SQLITE_STATIC);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            return sqlite3_errmsg(db.get());
        }
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(insert.get());
    }
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db.get());
    }
    return {};
}

}  // namespace roulette::bench
