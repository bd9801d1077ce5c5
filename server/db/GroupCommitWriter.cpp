/*
 * Turns writes from many threads into batches committed on one thread. run() queues a pointer to
 * the caller's job and blocks; loop() takes the whole queue, and commit() passes each job through
 * runInSavepoint() and answers once the transaction has ended. queueMutex_ guards queue_ and
 * stopping_, while retries_ belongs to the writer thread and needs no lock. Jobs stay owned by
 * their waiting callers, so a pointer must not be used after its answer.
 */
#include "server/db/GroupCommitWriter.h"

#include <algorithm>

#include "server/db/DatabaseError.h"
#include "server/db/Transaction.h"

namespace roulette::server {

// thread_ is the last member declared, so the others are ready when loop() starts.
GroupCommitWriter::GroupCommitWriter(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), thread_([this] { loop(); }) {
}

GroupCommitWriter::~GroupCommitWriter() {
    {
        // Set under the lock, so that the writer cannot check the flag, miss the notice and sleep
        // on.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

void GroupCommitWriter::run(WriteJob& job) {
    // The writer thread would block here on an answer that only it can give.
    if (std::this_thread::get_id() == thread_.get_id()) {
        throw DatabaseError("a write cannot wait for another write from inside the writer");
    }
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) {
            throw DatabaseError("the database is closing");
        }
        queue_.push_back(&job);
    }
    queued_.notify_one();
    job.awaitAnswer();
}

std::size_t GroupCommitWriter::queuedJobs() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void GroupCommitWriter::loop() {
    std::vector<WriteJob*> batch;
    while (true) {
        // Jobs to be retried go first, and having some skips the wait below; the thread returns
        // only with neither retries nor queued jobs left.
        batch.swap(retries_);
        {
            std::unique_lock lock(queueMutex_);
            if (batch.empty()) {
                queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) {
                    return;
                }
            }
            batch.insert(batch.end(), queue_.begin(), queue_.end());
            queue_.clear();
        }
        commit(batch);
        batch.clear();
    }
}

void GroupCommitWriter::commit(const std::vector<WriteJob*>& batch) {
    std::vector<WriteJob*> ran;
    ran.reserve(batch.size());
    // One job that asks for a sync decides for the batch: two Deferred and one Now commit synced.
    bool deferSync = std::all_of(batch.begin(), batch.end(), [](const WriteJob* job) {
        return job->sync() == WriteJob::Sync::Deferred;
    });
    try {
        useDeferredSync(deferSync);
        Transaction transaction(*connection_, Transaction::Mode::Write);
        for (WriteJob* job : batch) {
            if (runInSavepoint(*job)) {
                ran.push_back(job);
            } else {
                retries_.push_back(job);
            }
        }
        transaction.commit();
        ++committedBatches_;
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        // Jobs that ran, failed or were set aside all get the error, so retries_ is emptied too:
        // its callers are about to return.
        for (WriteJob* job : batch) {
            job->fail(error);
        }
        retries_.clear();
        ran = batch;
    }
    for (WriteJob* job : ran) {
        job->answer();
    }
}

// Changed only between transactions; a batch whose change fails fails as a whole. A deferred
// batch (a settlement, which a game's first readers wait for) also leaves the log's checkpoint to
// the next synced commit.
void GroupCommitWriter::useDeferredSync(bool deferred) {
    if (deferred == syncDeferred_) {
        return;
    }
    if (connection_->dialect() == Dialect::Sqlite) {
        connection_->run(deferred ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        connection_->run(deferred ? "PRAGMA wal_autocheckpoint=0"
                                  : "PRAGMA wal_autocheckpoint=1000");
    } else {
        connection_->run(deferred ? "SET synchronous_commit = off" : "SET synchronous_commit = on");
    }
    syncDeferred_ = deferred;
}

bool GroupCommitWriter::runInSavepoint(WriteJob& job) {
    connection_->run("SAVEPOINT job");
    bool done = true;
    try {
        job.run(*connection_);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (!connection_->inTransaction()) {
            // The store rolled the whole transaction back (a full disk, an I/O error, a lost
            // connection): the jobs before this one are gone too.
            std::rethrow_exception(error);
        }
        done = !(isRetryable(error) && job.mayTryAgain());
        if (done) {
            job.fail(error);
        }
        // ROLLBACK TO undoes the job but keeps the savepoint, so RELEASE follows on both paths and
        // the next job can use the same name.
        connection_->run("ROLLBACK TO job");
    }
    connection_->run("RELEASE job");
    return done;
}

bool GroupCommitWriter::isRetryable(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& databaseError) {
        return databaseError.retryable();
    } catch (...) {
        return false;
    }
}

}  // namespace roulette::server
