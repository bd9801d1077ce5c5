#include "server/db/SqliteConnection.h"

#include <sqlite3.h>

#include <mutex>

#include "server/db/DatabaseError.h"

namespace roulette::server {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// Memory statistics cost a global mutex on every allocation; they must be switched off before
// SQLite initialises itself.
void configureLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, Role role) {
    configureLibraryOnce();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message is copied before the close, which frees it; the handle is null only when
        // SQLite could not allocate one.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection, not in the file, so it has to be set at every
    // open.
    exec("PRAGMA foreign_keys=ON");
    if (role == Role::Read) {
        exec("PRAGMA query_only=ON");
    } else {
        // The writer touches every bet of a game at its settlement: room for them all (64 MiB).
        exec("PRAGMA cache_size=-65536");
    }
}

SqliteConnection::~SqliteConnection() {
    // The statements must be finalized first: sqlite3_close refuses a connection that still has
    // some, and the member itself would be destroyed only after this body.
    cache_.clear();
    sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DatabaseError("SQLite: " + message);
    }
}

// Compiles only the first statement of the text; scripts of several go through exec. Two live
// Statements with the same SQL would share one cursor and its bindings, so finish one before
// preparing the same text again.
Statement SqliteConnection::prepare(const std::string& sql) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_) + " in " + sql);
        }
        found = cache_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt)).first;
    }
    // The cache holds pointers, so this reference stays valid when later inserts rehash the map.
    return Statement(*found->second);
}

void SqliteConnection::defineFunction(const char* name, TextFunction function) {
    auto call = [](sqlite3_context* context, int, sqlite3_value** arguments) {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length.
        auto text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        if (text == nullptr) {
            sqlite3_result_null(context);
            return;
        }
        auto function = reinterpret_cast<TextFunction>(sqlite3_user_data(context));
        std::string result = function(
            std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]))));
        // SQLITE_TRANSIENT makes SQLite copy the result, which is a local string.
        sqlite3_result_text(context, result.data(), static_cast<int>(result.size()),
                            SQLITE_TRANSIENT);
    };
    if (sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   reinterpret_cast<void*>(function), call, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
}

int SqliteConnection::changes() const {
    return sqlite3_changes(db_);
}

void SqliteConnection::begin(Role role) {
    // IMMEDIATE takes the write lock at the start, so a writer waits here instead of failing when
    // a read turns into a write.
    run(role == Role::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

bool SqliteConnection::inTransaction() const {
    // Autocommit is off only inside a transaction; SQLite may end one itself after some errors,
    // which leaves nothing to roll back.
    return sqlite3_get_autocommit(db_) == 0;
}

}  // namespace roulette::server
