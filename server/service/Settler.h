#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include "server/core/Clock.h"
#include "server/core/DrawCache.h"
#include "server/core/GameSchedule.h"
#include "server/core/ServerLog.h"
#include "server/core/SettledGame.h"
#include "server/db/Database.h"

namespace roulette::server {

// Settles each game at its draw, on a thread of its own that sleeps until the next draw of the
// schedule, and at start every drawn game left unsettled (by a server that was stopped or
// killed). Requests never settle: one that needs a settled game waits for this thread, which
// only happens when the clock has jumped (a virtual clock) or in the moment of the draw itself.
// Settling a game twice, here or in another process on the file, changes nothing.
class Settler {
  public:
    Settler(Database& database, const Clock& clock, const GameSchedule& schedule,
            const DrawCache& draws, SettlementObserver observer, const ServerLog& log);
    ~Settler();
    Settler(const Settler&) = delete;
    Settler& operator=(const Settler&) = delete;

    // Returns once every game up to gameId is settled; throws a DatabaseError when settling
    // failed or the settler is stopping.
    void awaitSettled(std::int64_t gameId);
    // Whether every game up to gameId is settled, without waiting.
    bool isSettled(std::int64_t gameId) const {
        return settledThrough_.load(std::memory_order_acquire) >= gameId;
    }
    // Settles every game up to upTo not settled yet, oldest first, on the caller's thread;
    // returns how many bets it settled.
    std::int64_t settleThrough(std::int64_t upTo);

    // While paused nothing is settled and requests that need a settled game wait.
    void pause();
    void resume();

  private:
    static constexpr std::int64_t kNothingSettled = std::numeric_limits<std::int64_t>::min();

    void loop();
    bool trySettleThrough(std::int64_t upTo);
    std::chrono::milliseconds untilNextDraw(std::int64_t now) const;

    Database& database_;
    const Clock& clock_;
    const GameSchedule& schedule_;
    const DrawCache& draws_;
    SettlementObserver observer_;
    const ServerLog& log_;

    std::atomic<std::int64_t> settledThrough_{kNothingSettled};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::int64_t requestedThrough_ = kNothingSettled;
    bool requested_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    std::uint64_t failures_ = 0;
    std::thread thread_;
};

}  // namespace roulette::server
