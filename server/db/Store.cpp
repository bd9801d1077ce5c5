#include "server/db/Store.h"

#include "server/db/PostgresStore.h"
#include "server/db/SqliteStore.h"

namespace roulette::server {

bool Store::isPostgres(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Store> Store::at(const std::string& location, const std::string& password) {
    if (isPostgres(location)) {
        return std::make_unique<PostgresStore>(PostgresLocation(location, password));
    }
    // A password given with a file path is dropped here.
    return std::make_unique<SqliteStore>(location);
}

}  // namespace roulette::server
