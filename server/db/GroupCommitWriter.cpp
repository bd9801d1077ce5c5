#include "server/db/GroupCommitWriter.h"

#include <algorithm>

#include "server/db/DatabaseError.h"
#include "server/db/Transaction.h"

namespace roulette::server {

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
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            batch.swap(queue_);
        }
        commit(batch);
        batch.clear();
    }
}

void GroupCommitWriter::commit(const std::vector<WriteJob*>& batch) {
    bool deferSync = std::all_of(batch.begin(), batch.end(), [](const WriteJob* job) {
        return job->sync() == WriteJob::Sync::Deferred;
    });
    try {
        useDeferredSync(deferSync);
        Transaction transaction(*connection_, Transaction::Mode::Write);
        for (WriteJob* job : batch) {
            runInSavepoint(*job);
        }
        transaction.commit();
        ++committedBatches_;
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        for (WriteJob* job : batch) {
            job->fail(error);
        }
    }
    for (WriteJob* job : batch) {
        job->answer();
    }
}

// Changed only between transactions; a batch whose change fails fails as a whole.
void GroupCommitWriter::useDeferredSync(bool deferred) {
    if (deferred != syncDeferred_) {
        connection_->run(deferred ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        syncDeferred_ = deferred;
    }
}

void GroupCommitWriter::runInSavepoint(WriteJob& job) {
    connection_->run("SAVEPOINT job");
    try {
        job.run(*connection_);
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (!connection_->inTransaction()) {
            // SQLite rolled the whole transaction back (a full disk, an I/O error): the jobs
            // before this one are gone too.
            std::rethrow_exception(error);
        }
        job.fail(error);
        connection_->run("ROLLBACK TO job");
    }
    connection_->run("RELEASE job");
}

}  // namespace roulette::server
