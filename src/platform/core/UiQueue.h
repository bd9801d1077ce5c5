#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace roulette {

// Work handed from worker threads (HTTP, network monitor) to the one UI thread.
// Workers call post(); the UI loop calls runPending() once per turn and sleeps in
// waitFor() while nothing else needs it.
class UiQueue {
  public:
    using Task = std::function<void()>;

    void post(Task task) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            wake = wake_;
        }
        ready_.notify_all();
        if (wake) {
            wake();
        }
    }

    // Runs the tasks queued so far; tasks posted meanwhile wait for the next call.
    int runPending() {
        std::deque<Task> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) {
            task();
        }
        return static_cast<int>(batch.size());
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

    // Blocks until a task is queued or the time runs out; tests use it to await replies.
    template <class Duration>
    bool waitFor(Duration timeout) {
        std::unique_lock lock(mutex_);
        return ready_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
    }

    // Called after every post, from the posting thread: the SDL loop pushes a wake-up event.
    // Workers may be posting while it is set.
    void setWakeHandler(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::function<void()> wake_;
};

}  // namespace roulette
