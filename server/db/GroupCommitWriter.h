#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/db/Connection.h"
#include "server/db/WriteJob.h"

namespace roulette::server {

// The one writer of this process. It takes every write waiting at once and runs them in a single
// transaction with a single sync: each in a savepoint of its own, so one that throws undoes only
// its own changes. Callers are answered once the whole batch has committed, so an answer still
// means durable; when the commit fails, every job of the batch gets the error and nothing of it
// is kept. Other processes on the store take turns with it through its locks: SQLite's write
// lock, PostgreSQL's row locks. A job that PostgreSQL undoes to break a deadlock between such
// batches goes again at the head of the next batch, its caller still waiting.
class GroupCommitWriter {
  public:
    explicit GroupCommitWriter(std::unique_ptr<Connection> connection);
    // Runs what is still queued, answers it, and stops.
    ~GroupCommitWriter();
    GroupCommitWriter(const GroupCommitWriter&) = delete;
    GroupCommitWriter& operator=(const GroupCommitWriter&) = delete;

    // Queues the job and blocks until its batch has committed or failed.
    void run(WriteJob& job);

    std::size_t queuedJobs() const;
    std::uint64_t committedBatches() const { return committedBatches_.load(); }

  private:
    void loop();
    void commit(const std::vector<WriteJob*>& batch);
    // False when the job was undone to be run again in the next batch.
    bool runInSavepoint(WriteJob& job);
    static bool isRetryable(const std::exception_ptr& error);

    std::unique_ptr<Connection> connection_;
    mutable std::mutex queueMutex_;
    std::condition_variable queued_;
    std::vector<WriteJob*> queue_;
    std::vector<WriteJob*> retries_;  // the writer thread's own
    bool stopping_ = false;
    std::atomic<std::uint64_t> committedBatches_{0};
    std::thread thread_;
};

}  // namespace roulette::server
