#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace roulette::server {

// A fixed number of threads that run the endpoints, whose work may block (password hashing, a
// commit), so that it never holds up a thread that serves sockets.
class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> task);
    // Lets running tasks finish, drops queued ones, joins the threads.
    void stop();

  private:
    void work();
    // Waits a moment for a task before sleeping: under load the next one comes within
    // microseconds, sooner than a sleeping thread wakes.
    void spin();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<std::size_t> queued_{0};
    std::atomic<int> spinning_{0};
    int sleeping_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace roulette::server
