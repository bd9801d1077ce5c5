/*
 * Checks a queue that takes tasks from other threads and runs them on the thread that calls
 * runPending. Tasks run in posting order, a turn leaves tasks posted during it for the next one,
 * and the wake handler can be swapped while posts arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/UiQueue.h"

namespace roulette {

TEST(UiQueue, TasksPostedFromAWorkerRunOnTheCallingThreadInOrder) {
    UiQueue queue;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            queue.post([&seen, i] { seen.push_back(i); });
        }
    });
    // Joining first means that all three tasks are queued, so the count below is exactly 3 and not
    // a matter of timing.
    worker.join();
    ASSERT_TRUE(queue.waitFor(std::chrono::seconds(1)));
    EXPECT_EQ(queue.runPending(), 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(UiQueue, ATaskPostedWhileRunningWaitsForTheNextTurn) {
    UiQueue queue;
    int runs = 0;
    // The inner task is posted from within a turn. If that turn ran it too, the first runPending
    // would return 2.
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(runs, 2);
}

TEST(UiQueue, AWakeHandlerMayBeSetAndClearedWhileAWorkerPosts) {
    UiQueue queue;
    std::atomic<int> wakes{0};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            queue.post([] {});
        }
    });
    for (int i = 0; i < 200; ++i) {
        queue.setWakeHandler([&wakes] { ++wakes; });
        queue.setWakeHandler({});
    }
    queue.setWakeHandler([&wakes] { ++wakes; });
    worker.join();
    // The worker may have finished before a handler was ever set. This post comes after the last
    // handler is in place, so one wake is certain.
    queue.post([] {});
    EXPECT_GE(wakes.load(), 1);
    // The worker's 2000 tasks plus the one above: swapping handlers must not lose a post.
    EXPECT_EQ(queue.runPending(), 2001);
}

}  // namespace roulette
