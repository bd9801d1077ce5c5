#pragma once

#include <string>

#include "server/db/Statement.h"

namespace roulette::server {

enum class Dialect { Sqlite, Postgres };

// One session with the store, used by one thread at a time: SQL text run as it is, statements
// prepared once and cached, and the transactions around them. The SQL that the tables share is
// written so that both stores read it alike; where they differ a table asks for the dialect.
class Connection {
  public:
    enum class Role { Write, Read };

    virtual ~Connection() = default;

    virtual Dialect dialect() const = 0;
    // Runs SQL text of several statements unprepared: for the schema, not for requests.
    virtual void exec(const std::string& sql) = 0;
    // Values are bound by position: ? for the next one, ?N for the Nth.
    virtual Statement prepare(const std::string& sql) = 0;
    // Prepares (once) and runs a statement that returns no rows.
    void run(const std::string& sql) { prepare(sql).run(); }
    // Rows changed by the last statement run.
    virtual int changes() const = 0;
    // Starts a transaction: a write one that takes its turn among the writers, or a read one
    // that sees one snapshot throughout.
    virtual void begin(Role role) = 0;
    // False once the store has ended the transaction on its own, as it does after some errors.
    virtual bool inTransaction() const = 0;
};

}  // namespace roulette::server
