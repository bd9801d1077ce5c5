#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "server/http/WorkerPool.h"

namespace roulette::server {
namespace {

bool ranSoon(WorkerPool& pool) {
    auto ran = std::make_shared<std::promise<void>>();
    auto future = ran->get_future();
    pool.post([ran] { ran->set_value(); });
    return future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// A task that blocks (a password hash, a commit) must not hold up one that comes right after it
// while other workers are free, also when a worker is still looking for work after its last
// task.
TEST(WorkerPool, runsATaskWhileTheOneBeforeItBlocks) {
    constexpr int kRounds = 20;
    WorkerPool pool(kRounds + 4);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(ranSoon(pool)) << round;
        pool.post([released] { released.wait(); });
        ASSERT_TRUE(ranSoon(pool)) << round;
    }
    release.set_value();
    pool.stop();
}

}  // namespace
}  // namespace roulette::server
