#pragma once

#include <string>
#include <vector>

namespace roulette::server {

// A PostgreSQL database as --db names it (a libpq URI), with the password given beside it, and
// what of them a log may show. libpq repeats parts of a connection string in its messages (a
// malformed one whole), so each of its messages passes through redacted() before it is thrown.
class PostgresLocation {
  public:
    explicit PostgresLocation(std::string conninfo, std::string password = {});

    const std::string& conninfo() const { return conninfo_; }
    // Empty unless given apart from the URI: then libpq reads the URI's, PGPASSWORD or PGPASSFILE.
    const std::string& password() const { return password_; }
    // The URI itself holds a password, in its user information or as password=.
    bool uriHoldsPassword() const { return !uriSecrets_.empty(); }
    // postgresql://user@host:port/database, without a password or any other parameter.
    std::string description() const;
    // The text with the connection string and every password in it hidden.
    std::string redacted(std::string text) const;

  private:
    std::string conninfo_;
    std::string password_;
    std::vector<std::string> uriSecrets_;  // as written and percent-decoded
};

}  // namespace roulette::server
