/*
 * Implements the prepared-statement interface on SQLite's C API, turning failed binds and steps
 * into DatabaseError with the SQL text.
 */
#include "server/db/SqliteStatement.h"

#include <sqlite3.h>

#include "server/db/DatabaseError.h"

namespace roulette::server {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

bool SqliteStatement::step() {
    int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // Any code other than a row or the end is an error here, so check throws and the return below
    // is not reached.
    check(code);
    return false;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::text(int column) const {
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    // NULL reads as an empty string; isNull tells the two apart.
    if (value == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// Ask before reading the column as another type, since SQLite leaves the type undefined after a
// conversion.
bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values, so they are cleared separately.
    sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::bindInteger(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value));
}

void SqliteStatement::bindText(int index, std::string_view value) {
    // SQLite copies the bytes, so the caller's view need not outlive the call.
    check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void SqliteStatement::check(int code) const {
    if (code != SQLITE_OK) {
        throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_) + " in " +
                            sqlite3_sql(stmt_));
    }
}

}  // namespace roulette::server
