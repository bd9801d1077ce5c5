#include "server/db/SqliteStore.h"

#include <fcntl.h>
#include <unistd.h>

#include "server/db/SqliteConnection.h"

namespace roulette::server {

namespace {

// The file holds the draw secret and the password hashes: readable by the server's user only.
// SQLite gives its -wal and -shm files the same permissions.
void createPrivately(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace

std::unique_ptr<Connection> SqliteStore::connect(Connection::Role role) const {
    if (role == Connection::Role::Write) {
        createPrivately(path_);
    }
    return std::make_unique<SqliteConnection>(path_, role);
}

}  // namespace roulette::server
