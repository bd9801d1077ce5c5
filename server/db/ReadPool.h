#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/db/Connection.h"
#include "server/db/Store.h"

namespace roulette::server {

// Read-only connections, one per thread in the usual case: each thread has a home slot of its
// own and borrows another slot only while its own is busy, so readers do not queue on one lock.
// Connections are opened on first use.
class ReadPool {
  public:
    class Lease {
      public:
        Connection& connection() { return *connection_; }

      private:
        friend class ReadPool;
        Lease(std::unique_lock<std::mutex> lock, Connection& connection)
            : lock_(std::move(lock)), connection_(&connection) {}

        std::unique_lock<std::mutex> lock_;
        Connection* connection_;
    };

    ReadPool(const Store& store, std::size_t slots);

    Lease lease();

  private:
    struct alignas(64) Slot {
        std::mutex mutex;
        std::unique_ptr<Connection> connection;
    };

    Lease leaseOf(Slot& slot, std::unique_lock<std::mutex> lock);

    const Store& store_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace roulette::server
