#include "server/db/WriteJob.h"

namespace roulette::server {

void WriteJob::answer() {
    // Notified under the lock: the waiting caller cannot return and destroy the job before.
    std::lock_guard lock(mutex_);
    done_ = true;
    answered_.notify_one();
}

void WriteJob::awaitAnswer() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return done_; });
    if (error_) {
        std::rethrow_exception(error_);
    }
}

}  // namespace roulette::server
