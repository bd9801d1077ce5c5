#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "server/db/Connection.h"
#include "server/db/GroupCommitWriter.h"
#include "server/db/ReadPool.h"
#include "server/db/Store.h"
#include "server/db/Transaction.h"
#include "server/db/WriteJob.h"

namespace roulette::server {

// The store behind the server (an SQLite file or a PostgreSQL database). A write runs on the one
// writer thread, grouped with the writes waiting beside it into one transaction, and returns once
// that has committed; a read runs on the calling thread in a read transaction of its own on a
// read-only connection; a read made inside another one on the same thread joins it, and sees the
// same snapshot. Opening it creates or migrates the schema.
class Database {
  public:
    static constexpr std::size_t kDefaultReadConnections = 64;

    // location: as Store::at reads it.
    explicit Database(const std::string& location,
                      std::size_t readConnections = kDefaultReadConnections);
    Database(std::unique_ptr<Store> store, std::size_t readConnections);
    ~Database();

    const Store& store() const { return *store_; }

    // Runs fn(Connection&) in the writer's transaction; rethrows what fn threw (having undone
    // what fn wrote) or what failed the batch. Keep slow work (hashing, parsing) out of fn.
    template <typename Fn>
    auto write(Fn&& fn, WriteJob::Sync sync = WriteJob::Sync::Now) {
        using Result = std::invoke_result_t<Fn&, Connection&>;
        if constexpr (std::is_void_v<Result>) {
            auto body = [&fn](Connection& connection) { fn(connection); };
            WriteJob job(body, sync);
            writer_->run(job);
        } else {
            std::optional<Result> result;
            auto body = [&](Connection& connection) { result.emplace(fn(connection)); };
            WriteJob job(body, sync);
            writer_->run(job);
            return std::move(*result);
        }
    }

    template <typename Fn>
    auto read(Fn&& fn) {
        if (Connection* open = openRead()) {
            return fn(*open);
        }
        ReadPool::Lease lease = reads_.lease();
        OpenRead scope(*this, lease.connection());
        Transaction transaction(lease.connection(), Transaction::Mode::Read);
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Connection&>>) {
            fn(lease.connection());
            transaction.commit();
        } else {
            auto result = fn(lease.connection());
            transaction.commit();
            return result;
        }
    }

    std::size_t queuedWrites() const { return writer_->queuedJobs(); }
    std::uint64_t committedBatches() const { return writer_->committedBatches(); }

  private:
    // Marks the read transaction this thread has open on this database while it lasts.
    class OpenRead {
      public:
        OpenRead(const Database& database, Connection& connection);
        ~OpenRead();
        OpenRead(const OpenRead&) = delete;
        OpenRead& operator=(const OpenRead&) = delete;

      private:
        const Database* previousDatabase_;
        Connection* previousConnection_;
    };

    Connection* openRead() const;

    std::unique_ptr<Store> store_;
    ReadPool reads_;
    std::unique_ptr<GroupCommitWriter> writer_;
};

}  // namespace roulette::server
