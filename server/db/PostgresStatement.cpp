/*
 * Holds the bound values and the current result of one prepared statement. Values are bound first,
 * the first step executes, and later steps only move the row index through the result already in
 * memory. The column getters need a step that returned true, and reset must come before the
 * statement can execute again.
 */
#include "server/db/PostgresStatement.h"

#include <libpq-fe.h>

#include <charconv>

#include "server/db/DatabaseError.h"
#include "server/db/PostgresConnection.h"

namespace roulette::server {

PostgresStatement::PostgresStatement(PostgresConnection& connection, std::string name,
                                     std::string sql, int parameters)
    : connection_(connection),
      name_(std::move(name)),
      sql_(std::move(sql)),
      values_(static_cast<std::size_t>(parameters)),
      bound_(static_cast<std::size_t>(parameters), 0) {
}

PostgresStatement::~PostgresStatement() {
    PQclear(result_);
}

// Positions count from 1, as in $1. Handing out a slot also marks it bound, so callers must assign
// it.
std::string& PostgresStatement::slot(int index) {
    if (index < 1 || index > static_cast<int>(values_.size())) {
        throw DatabaseError("PostgreSQL: no parameter " + std::to_string(index) + " in " + sql_);
    }
    bound_[static_cast<std::size_t>(index - 1)] = 1;
    return values_[static_cast<std::size_t>(index - 1)];
}

void PostgresStatement::bindInteger(int index, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    slot(index).assign(digits, end);
}

void PostgresStatement::bindText(int index, std::string_view value) {
    slot(index).assign(value);
}

bool PostgresStatement::step() {
    if (result_ == nullptr) {
        execute();
    }
    // row_ starts at -1: with two rows the steps give true, true, false, and with none the first
    // gives false.
    return ++row_ < rows_;
}

void PostgresStatement::execute() {
    std::vector<const char*> values(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // A parameter that was not bound since the last reset is sent as SQL NULL. The pointers
        // refer into values_, which stays unchanged until the call returns.
        values[i] = bound_[i] ? values_[i].c_str() : nullptr;
    }
    result_ = PQexecPrepared(connection_.handle(), name_.c_str(), static_cast<int>(values.size()),
                             values.data(), nullptr, nullptr, 0);
    // The result is stored before the check, so if this throws, reset or the destructor still
    // frees it.
    connection_.check(result_, sql_);
    rows_ = PQntuples(result_);
    row_ = -1;
    connection_.setChanges(PQcmdTuples(result_));
}

// SQL NULL arrives as an empty value and reads as 0; isNull tells the two apart.
std::int64_t PostgresStatement::integer(int column) const {
    const char* value = PQgetvalue(result_, row_, column);
    std::int64_t number = 0;
    std::from_chars(value, value + PQgetlength(result_, row_, column), number);
    return number;
}

std::string PostgresStatement::text(int column) const {
    return std::string(PQgetvalue(result_, row_, column),
                       static_cast<std::size_t>(PQgetlength(result_, row_, column)));
}

bool PostgresStatement::isNull(int column) const {
    return PQgetisnull(result_, row_, column) != 0;
}

void PostgresStatement::reset() {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    rows_ = 0;
    // The old strings remain, but with their flags cleared they are not sent.
    std::fill(bound_.begin(), bound_.end(), 0);
}

}  // namespace roulette::server
