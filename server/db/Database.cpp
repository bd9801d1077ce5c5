/*
 * Joins the single writer and the pool of readers behind one store. Two thread-local pointers
 * record which read transaction the current thread has open. read() asks openRead() first, and
 * leases and marks a connection with an OpenRead only when that gives null.
 */
#include "server/db/Database.h"

#include "server/db/Schema.h"

namespace roulette::server {

namespace {

thread_local const Database* openReadDatabase = nullptr;
thread_local Connection* openReadConnection = nullptr;

std::unique_ptr<Connection> migratedWriter(const Store& store) {
    auto connection = store.connect(Connection::Role::Write);
    Schema::migrate(*connection);
    return connection;
}

}  // namespace

Database::Database(const std::string& location, std::size_t readConnections)
    : Database(Store::at(location), readConnections) {
}

// Members are built in declaration order, so the store exists before the pool and the writer;
// destruction runs backwards, so the writer finishes its queue first.
Database::Database(std::unique_ptr<Store> store, std::size_t readConnections)
    : store_(std::move(store)),
      reads_(*store_, readConnections),
      writer_(std::make_unique<GroupCommitWriter>(migratedWriter(*store_))) {
}

Database::~Database() = default;

Database::OpenRead::OpenRead(const Database& database, Connection& connection)
    : previousDatabase_(openReadDatabase), previousConnection_(openReadConnection) {
    openReadDatabase = &database;
    openReadConnection = &connection;
}

Database::OpenRead::~OpenRead() {
    openReadDatabase = previousDatabase_;
    openReadConnection = previousConnection_;
}

Connection* Database::openRead() const {
    return openReadDatabase == this ? openReadConnection : nullptr;
}

}  // namespace roulette::server
