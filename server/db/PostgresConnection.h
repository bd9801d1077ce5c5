#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "server/db/Connection.h"
#include "server/db/PostgresLocation.h"
#include "server/db/PostgresStatement.h"

struct pg_conn;
struct pg_result;

namespace roulette::server {

// One libpq session and the statements prepared on it. A write transaction runs at READ
// COMMITTED, where the ledger's conditional updates and the tables' keys keep the rules; a read
// one at REPEATABLE READ, so that it sees one snapshot. A session lost (the server restarted)
// is opened again at the start of the next transaction.
class PostgresConnection : public Connection {
  public:
    PostgresConnection(PostgresLocation location, Role role);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Dialect dialect() const override { return Dialect::Postgres; }
    void exec(const std::string& sql) override;
    Statement prepare(const std::string& sql) override;
    int changes() const override { return changes_; }
    void begin(Role role) override;
    bool inTransaction() const override;

    pg_conn* handle() { return conn_; }
    // Throws a DatabaseError unless the result is a success.
    void check(const pg_result* result, const std::string& sql) const;
    void setChanges(const char* count);

    // The SQL with ? and ?N written as PostgreSQL's $N; parameters is set to the highest N.
    static std::string numbered(const std::string& sql, int& parameters);

  private:
    void open();
    void reopenIfLost();
    // libpq's message, trimmed and with the connection string's secrets hidden.
    std::string errorText(const char* message) const;

    PostgresLocation location_;
    Role role_;
    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<PostgresStatement>> cache_;
    int changes_ = 0;
};

}  // namespace roulette::server
