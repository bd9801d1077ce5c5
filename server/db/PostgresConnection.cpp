/*
 * Carries SQL to PostgreSQL over libpq and turns failures into DatabaseError. prepare() rewrites
 * the placeholders through numbered(), prepares the text once per session and caches it under the
 * original SQL. After construction, begin() is the one place where a lost session is replaced,
 * since no work of the transaction has been sent by then. Results of exec() and prepare() pass
 * through check(), and libpq's messages through errorText(), which trims and redacts them.
 */
#include "server/db/PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "server/db/DatabaseError.h"

namespace roulette::server {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// PostgreSQL's codes for a serialization failure and a detected deadlock; a null state, as when
// the connection breaks, counts as permanent.
bool isRetryable(const char* sqlState) {
    const std::string state = sqlState ? sqlState : "";
    return state == "40001" || state == "40P01";
}

}  // namespace

PostgresConnection::PostgresConnection(PostgresLocation location, Role role)
    : location_(std::move(location)), role_(role) {
    open();
}

PostgresConnection::~PostgresConnection() {
    cache_.clear();
    PQfinish(conn_);
}

void PostgresConnection::open() {
    // Prepared statements end with their session, so none may stay cached; their names start again
    // at s0.
    cache_.clear();
    PQfinish(conn_);
    // The URI read as libpq's own parameters; a password given apart overrides the URI's, and
    // without one libpq still reads PGPASSWORD and PGPASSFILE.
    const char* keywords[] = {"dbname", "password", nullptr};
    const char* values[] = {location_.conninfo().c_str(), location_.password().c_str(), nullptr};
    if (location_.password().empty()) {
        keywords[1] = nullptr;
    }
    // The 1 has libpq expand dbname as a connection string, and password stands after it because
    // the later entry wins.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        std::string message = errorText(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    // Replaces libpq's default processor, which prints notices to stderr.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
        throw DatabaseError("PostgreSQL: " + errorText(PQerrorMessage(conn_)));
    }
    exec("SET client_min_messages = warning");
    if (role_ == Role::Read) {
        exec("SET default_transaction_read_only = on");
    } else {
        // A reply to a write means that it is on disk, whatever the server's default.
        exec("SET synchronous_commit = on");
    }
}

void PostgresConnection::reopenIfLost() {
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
        open();
    }
}

void PostgresConnection::exec(const std::string& sql) {
    Result result(PQexec(conn_, sql.c_str()));
    check(result.get(), sql);
}

Statement PostgresConnection::prepare(const std::string& sql) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
        int parameters = 0;
        std::string text = numbered(sql, parameters);
        // The cache only grows during a session, so its size gives a name not yet taken: s0, s1,
        // s2.
        std::string name = "s" + std::to_string(cache_.size());
        Result result(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr));
        check(result.get(), sql);
        found =
            cache_.emplace(sql, std::make_unique<PostgresStatement>(*this, name, sql, parameters))
                .first;
    }
    return Statement(*found->second);
}

void PostgresConnection::begin(Role role) {
    const char* sql =
        role == Role::Write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";
    reopenIfLost();
    try {
        exec(sql);
    } catch (const DatabaseError&) {
        // The session still stands, so the server refused the BEGIN itself and a new session is
        // not tried.
        if (PQstatus(conn_) == CONNECTION_OK) {
            throw;
        }
        // The session ended while idle (the server restarted): nothing of this transaction was
        // sent yet, so it starts again on a new one.
        open();
        exec(sql);
    }
}

bool PostgresConnection::inTransaction() const {
    PGTransactionStatusType status = PQtransactionStatus(conn_);
    // A transaction in error still counts as open: the server accepts ROLLBACK TO there, which the
    // writer's savepoints rely on. A broken connection has an unknown status and gives false.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::check(const PGresult* result, const std::string& sql) const {
    // libpq may return no result at all, for instance when out of memory; the text then comes from
    // the connection.
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return;
    }
    std::string message = errorText(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    if (message.empty()) {
        message = errorText(PQerrorMessage(conn_));
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    throw DatabaseError(
        "PostgreSQL: " + message + " in " + sql,
        isRetryable(state) ? DatabaseError::Kind::Retryable : DatabaseError::Kind::Permanent);
}

std::string PostgresConnection::errorText(const char* message) const {
    return location_.redacted(trimmed(message ? message : ""));
}

void PostgresConnection::setChanges(const char* count) {
    changes_ = count && *count ? std::atoi(count) : 0;
}

// Quoted text is copied as it is, so a ? inside it stays, and a doubled quote simply closes and
// reopens. A bare ? takes one more than the highest number so far: in a = ? AND b = ?3 AND c = ?
// they become $1, $3 and $4, and parameters ends at 4.
std::string PostgresConnection::numbered(const std::string& sql, int& parameters) {
    std::string text;
    text.reserve(sql.size() + 8);
    parameters = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
            text += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            text += c;
        } else if (c == '?') {
            std::size_t digits = i + 1;
            while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') {
                ++digits;
            }
            int index = digits > i + 1 ? std::atoi(sql.c_str() + i + 1) : parameters + 1;
            parameters = std::max(parameters, index);
            text += '$' + std::to_string(index);
            i = digits - 1;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace roulette::server
