#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>

#include "server/db/Connection.h"

namespace roulette::server {

// One caller's write, waiting in the writer's queue: a borrowed body to run inside the batch's
// transaction, and the answer that the caller waits for once the batch has committed or failed.
class WriteJob {
  public:
    template <typename Body>
    explicit WriteJob(Body& body)
        : body_(&body), invoke_([](void* b, Connection& c) { (*static_cast<Body*>(b))(c); }) {}
    WriteJob(const WriteJob&) = delete;
    WriteJob& operator=(const WriteJob&) = delete;

    void run(Connection& connection) { invoke_(body_, connection); }
    void fail(std::exception_ptr error) { error_ = std::move(error); }
    // Counts a try that a deadlock or a serialization failure undid; false once too many have.
    bool mayTryAgain() { return ++retries_ < kMostRetries; }
    // Wakes the caller; the job may be gone as soon as this returns.
    void answer();
    // Blocks until answered; rethrows what the body threw or what failed the batch.
    void awaitAnswer();

  private:
    static constexpr int kMostRetries = 20;

    void* body_;
    void (*invoke_)(void*, Connection&);
    std::exception_ptr error_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
    int retries_ = 0;
};

}  // namespace roulette::server
