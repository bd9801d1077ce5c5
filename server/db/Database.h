#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "server/db/Connection.h"
#include "server/db/Transaction.h"

namespace roulette::server {

// The SQLite file behind the server: a pool of connections, each request run as one transaction.
// Writers of this process queue on a mutex; other processes on the same file wait on SQLite's lock.
class Database {
  public:
    explicit Database(std::string path);

    template <typename Fn>
    auto write(Fn&& fn) {
        std::lock_guard lock(writeMutex_);
        return inTransaction(Transaction::Mode::Write, std::forward<Fn>(fn));
    }

    template <typename Fn>
    auto read(Fn&& fn) {
        return inTransaction(Transaction::Mode::Read, std::forward<Fn>(fn));
    }

  private:
    class Lease {
      public:
        explicit Lease(Database& owner) : owner_(owner), connection_(owner.acquire()) {}
        ~Lease() { owner_.release(std::move(connection_)); }
        Connection& connection() { return *connection_; }

      private:
        Database& owner_;
        std::unique_ptr<Connection> connection_;
    };

    template <typename Fn>
    auto inTransaction(Transaction::Mode mode, Fn&& fn) {
        Lease lease(*this);
        Transaction transaction(lease.connection(), mode);
        if constexpr (std::is_void_v<decltype(fn(lease.connection()))>) {
            fn(lease.connection());
            transaction.commit();
        } else {
            auto result = fn(lease.connection());
            transaction.commit();
            return result;
        }
    }

    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex writeMutex_;
};

}  // namespace roulette::server
