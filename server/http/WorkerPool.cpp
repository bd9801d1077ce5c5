/*
 * Runs posted tasks on a fixed set of threads that share one queue under a mutex. An idle worker
 * polls briefly without the lock, then sleeps on the condition variable; post() wakes a sleeper
 * only when the queue is longer than the number of pollers. queued_ mirrors the queue's length so
 * that polling needs no lock.
 */
#include "server/http/WorkerPool.h"

#include <chrono>

namespace roulette::server {

namespace {

constexpr int kMostSpinning = 2;
constexpr auto kSpinTime = std::chrono::microseconds(50);

}  // namespace

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::post(std::function<void()> task) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.push_back(std::move(task));
        queued_.store(tasks_.size(), std::memory_order_release);
        // Each spinning worker takes one task; beyond that a sleeping one must be woken, or a
        // task could wait behind one that blocks.
        wake = sleeping_ > 0 &&
               tasks_.size() > static_cast<std::size_t>(spinning_.load(std::memory_order_acquire));
    }
    // With two workers spinning, a third queued task gives 3 > 2 and wakes a sleeper; a second one
    // does not.
    if (wake) {
        wake_.notify_one();
    }
}

void WorkerPool::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The dropped tasks are destroyed when stop() returns, outside the lock and after the
        // joins.
        dropped.swap(tasks_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        // The destructor calls stop() again, when the threads may already be joined.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (tasks_.empty() && !stopping_) {
                lock.unlock();
                spin();
                lock.lock();
            }
            ++sleeping_;
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            --sleeping_;
            if (stopping_) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
            queued_.store(tasks_.size(), std::memory_order_release);
        }
        // Runs without the lock, so other workers can take tasks meanwhile. An exception leaving
        // the task would end the process.
        task();
    }
}

void WorkerPool::spin() {
    // fetch_add() returns the count before the addition: a worker that sees 0 or 1 may spin, one
    // that sees 2 goes on to sleep.
    if (spinning_.fetch_add(1, std::memory_order_acq_rel) >= kMostSpinning) {
        spinning_.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    auto until = std::chrono::steady_clock::now() + kSpinTime;
    while (queued_.load(std::memory_order_acquire) == 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    spinning_.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace roulette::server
