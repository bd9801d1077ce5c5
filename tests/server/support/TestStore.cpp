#include "server/support/TestStore.h"

#include <stdlib.h>

#include <stdexcept>

#include "server/support/ThrowawayPostgres.h"

namespace roulette::server::test {

TestStore::TestStore(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::Postgres) {
        location_ = ThrowawayPostgres::createDatabase(ThrowawayPostgres::sharedUri());
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "roulette-server-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    directory_ = pattern;
    location_ = (directory_ / "server.db").string();
}

TestStore::~TestStore() {
    try {
        if (kind_ == StoreKind::Postgres) {
            ThrowawayPostgres::dropDatabase(ThrowawayPostgres::sharedUri(), location_);
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(directory_, ignored);
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the test store stays: " << error.what();
    }
}

std::string storeName(StoreKind kind) {
    return kind == StoreKind::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace roulette::server::test
