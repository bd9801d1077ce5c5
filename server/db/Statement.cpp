/*
 * Runs a borrowed SQLite statement: values are bound, rows stepped through and read, and the
 * destructor makes the statement ready for its next use.
 */
#include "server/db/Statement.h"

#include <sqlite3.h>

#include "server/db/DatabaseError.h"

namespace roulette::server {

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {
}

Statement::~Statement() {
    // Reset but not finalized, as the statement outlives this object; clearing the bindings keeps
    // old values out of the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::step() {
    int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    check(code);
    return false;
}

void Statement::run() {
    // Rows, if any, are stepped past unread; an error leaves the loop as an exception.
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const {
    // SQLite converts as needed: a NULL column gives 0.
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    if (value == nullptr) {
        return {};
    }
    // The explicit length keeps text with embedded zero bytes whole.
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void Statement::bindOne(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::bindOne(int index, std::string_view value) {
    check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void Statement::check(int code) const {
    // Meant for calls that succeed with SQLITE_OK; step handles its row and done codes before
    // coming here.
    if (code != SQLITE_OK) {
        throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_) + " in " +
                            sqlite3_sql(stmt_));
    }
}

}  // namespace roulette::server
