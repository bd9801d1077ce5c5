/*
 * Opens PostgreSQL connections from one stored connection string and describes that string in a
 * readable form. Only user, host, port and database are copied into the description, so a password
 * in the string does not appear there.
 */
#include "server/db/PostgresStore.h"

#include <libpq-fe.h>

#include "server/db/PostgresConnection.h"

namespace roulette::server {

std::unique_ptr<Connection> PostgresStore::connect(Connection::Role role) const {
    return std::make_unique<PostgresConnection>(conninfo_, role);
}

std::string PostgresStore::description() const {
    PQconninfoOption* options = PQconninfoParse(conninfo_.c_str(), nullptr);
    if (options == nullptr) {
        return "postgresql (a connection string libpq cannot read)";
    }
    std::string user;
    std::string host;
    std::string port;
    std::string database;
    // The array ends with an entry whose keyword is null; options that were not given have a null
    // value.
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        std::string keyword = option->keyword;
        std::string value = option->val ? option->val : "";
        if (keyword == "user") {
            user = value;
        } else if (keyword == "host") {
            host = value;
        } else if (keyword == "port") {
            port = value;
        } else if (keyword == "dbname") {
            database = value;
        }
    }
    PQconninfoFree(options);
    return "postgresql://" + (user.empty() ? "" : user + "@") + host +
           (port.empty() ? "" : ":" + port) + "/" + database;
}

}  // namespace roulette::server
