#include "server/db/Database.h"

#include <fcntl.h>
#include <unistd.h>

#include "server/db/Schema.h"

namespace roulette::server {

namespace {

thread_local const Database* openReadDatabase = nullptr;
thread_local Connection* openReadConnection = nullptr;

// The file holds the draw secret and the password hashes: readable by the server's user only.
// SQLite gives its -wal and -shm files the same permissions.
void createPrivately(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

std::unique_ptr<Connection> migratedWriter(const std::string& path) {
    createPrivately(path);
    auto connection = std::make_unique<Connection>(path);
    Schema::migrate(*connection);
    return connection;
}

}  // namespace

Database::Database(std::string path, std::size_t readConnections)
    : path_(std::move(path)),
      reads_(path_, readConnections),
      writer_(std::make_unique<GroupCommitWriter>(migratedWriter(path_))) {
}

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
