#include "server/db/Database.h"

#include <fcntl.h>
#include <unistd.h>

#include "server/db/Schema.h"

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

Database::Database(std::string path) : path_(std::move(path)) {
    createPrivately(path_);
    auto first = std::make_unique<Connection>(path_);
    Schema::migrate(*first);
    idle_.push_back(std::move(first));
}

std::unique_ptr<Connection> Database::acquire() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(path_);
}

void Database::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace roulette::server
