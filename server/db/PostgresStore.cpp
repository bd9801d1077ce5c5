/*
 * Opens libpq sessions on one PostgreSQL location, each connection getting its own copy of that
 * location.
 */
#include "server/db/PostgresStore.h"

#include "server/db/PostgresConnection.h"

namespace roulette::server {

std::unique_ptr<Connection> PostgresStore::connect(Connection::Role role) const {
    return std::make_unique<PostgresConnection>(location_, role);
}

std::string PostgresStore::description() const {
    return location_.description();
}

}  // namespace roulette::server
