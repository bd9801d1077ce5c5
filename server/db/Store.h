#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/db/Connection.h"

namespace roulette::server {

// Where the server keeps its data: an SQLite file beside it, or a PostgreSQL database that
// several servers share. It opens the connections; the schema and the rules are the same.
class Store {
  public:
    // A libpq connection URI (postgresql://... or postgres://...) names a PostgreSQL store;
    // anything else is the path of an SQLite file, created when missing.
    // A password given apart from the URI is handed to libpq as its own parameter.
    static std::unique_ptr<Store> at(const std::string& location, const std::string& password = {});
    static bool isPostgres(std::string_view location);

    virtual ~Store() = default;

    virtual std::unique_ptr<Connection> connect(Connection::Role role) const = 0;
    // The location as a log may show it: never a password.
    virtual std::string description() const = 0;
};

}  // namespace roulette::server
