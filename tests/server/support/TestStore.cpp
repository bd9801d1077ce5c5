/*
 * Gives a test its own store, creating a PostgreSQL database or a path in a temporary folder.
 */
#include "server/support/TestStore.h"

#include <stdexcept>

#include "server/support/ThrowawayPostgres.h"

namespace roulette::server::test {

TestStore::TestStore(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::Postgres) {
        location_ = ThrowawayPostgres::createDatabase(ThrowawayPostgres::sharedUri());
        return;
    }
    directory_ = std::make_unique<TempDir>();
    location_ = (directory_->path() / "server.db").string();
}

TestStore::~TestStore() {
    // The SQLite file goes with its folder when directory_ is destroyed.
    if (kind_ != StoreKind::Postgres) {
        return;
    }
    try {
        ThrowawayPostgres::dropDatabase(ThrowawayPostgres::sharedUri(), location_);
    } catch (const std::exception& error) {
        // An exception leaving a destructor would end the whole test program, so it becomes a test
        // failure.
        ADD_FAILURE() << "the test store stays: " << error.what();
    }
}

std::string storeName(StoreKind kind) {
    return kind == StoreKind::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace roulette::server::test
