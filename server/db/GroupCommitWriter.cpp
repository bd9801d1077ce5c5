/*
 * Collects jobs from many threads in a queue and runs them on one thread, a batch per transaction.
 * A caller blocks in run until its job is answered, which happens after the commit or its failure.
 * The queue and the stop flag are shared under queueMutex_; the connection and retries_ are used
 * by the writer thread.
 */
#include "server/db/GroupCommitWriter.h"

#include "server/db/DatabaseError.h"
#include "server/db/Transaction.h"

namespace roulette::server {

// The thread starts in the initializer list and uses the other members at once, so thread_ must
// stay the last one declared.
GroupCommitWriter::GroupCommitWriter(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), thread_([this] { loop(); }) {
}

GroupCommitWriter::~GroupCommitWriter() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    thread_.join();
}

void GroupCommitWriter::run(WriteJob& job) {
    // A job that waited here would wait for the very thread that has to run it, and would never
    // return.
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
        // Undone jobs go first: with B in retries_ and C, D queued, the batch is B, C, D. When
        // there are retries the loop does not wait for new work.
        batch.swap(retries_);
        {
            std::unique_lock lock(queueMutex_);
            if (batch.empty()) {
                queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Reached with an empty queue only when stopping, so jobs queued before the stop
                // still run.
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
    try {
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
        for (WriteJob* job : batch) {
            job->fail(error);
        }
        // The retried jobs have just been failed with the rest, and their callers will be
        // released; left here, the next batch would run them again.
        retries_.clear();
        ran = batch;
    }
    // Jobs sent to retries_ are not in ran, so their callers stay blocked.
    for (WriteJob* job : ran) {
        job->answer();
    }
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
        // The job is left unanswered only if the error is retryable and it has a try left;
        // otherwise the error is its result.
        done = !(isRetryable(error) && job.mayTryAgain());
        if (done) {
            job.fail(error);
        }
        connection_->run("ROLLBACK TO job");
    }
    // Rolling back to a savepoint leaves it in place, so it is released on both paths; otherwise
    // each failed job would leave one more nested savepoint of the same name.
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
