#include "server/service/Settler.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "server/data/BetTable.h"
#include "server/db/DatabaseError.h"

namespace roulette::server {

namespace {

// The longest sleep: a clock that jumps (a virtual one, or a corrected system clock) is noticed
// within this time even when no request asks.
constexpr std::chrono::milliseconds kLongestSleep{1000};
constexpr std::chrono::milliseconds kRetryAfterFailure{200};

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

Settler::Settler(Database& database, const Clock& clock, const GameSchedule& schedule,
                 const DrawCache& draws, SettlementObserver observer, const ServerLog& log)
    : database_(database),
      clock_(clock),
      schedule_(schedule),
      draws_(draws),
      observer_(std::move(observer)),
      log_(log),
      thread_([this] { loop(); }) {
}

Settler::~Settler() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Settler::awaitSettled(std::int64_t gameId) {
    if (settledThrough_.load(std::memory_order_acquire) >= gameId) {
        return;
    }
    std::unique_lock lock(mutex_);
    std::uint64_t failuresBefore = failures_;
    requestedThrough_ = std::max(requestedThrough_, gameId);
    requested_ = true;
    wake_.notify_one();
    settled_.wait(lock, [&] {
        return settledThrough_.load() >= gameId || failures_ != failuresBefore || stopping_;
    });
    if (settledThrough_.load() < gameId) {
        throw DatabaseError(stopping_ ? "the server is stopping" : "the game could not be settled");
    }
}

void Settler::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void Settler::resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        requested_ = true;
    }
    wake_.notify_one();
}

void Settler::loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::int64_t now = clock_.nowMillis();
        std::int64_t upTo = std::max(schedule_.lastDrawnGame(now), requestedThrough_);
        requested_ = false;
        if (!paused_ && upTo > settledThrough_.load()) {
            lock.unlock();
            bool done = trySettleThrough(upTo);
            lock.lock();
            if (done) {
                settledThrough_.store(upTo, std::memory_order_release);
            } else {
                ++failures_;
            }
            settled_.notify_all();
            if (!done) {
                wake_.wait_for(lock, kRetryAfterFailure, [this] { return stopping_; });
            }
            continue;
        }
        wake_.wait_for(lock, paused_ ? kLongestSleep : untilNextDraw(now),
                       [this] { return stopping_ || (requested_ && !paused_); });
    }
    settled_.notify_all();
}

bool Settler::trySettleThrough(std::int64_t upTo) {
    try {
        settleThrough(upTo);
        return true;
    } catch (const std::exception& error) {
        log_.error(std::string("settlement failed: ") + error.what());
        return false;
    }
}

// Each game is found inside the writer's transaction: a bet accepted just before the close is
// then either committed already or ahead in the same batch, never missed. A settlement does not
// wait for the disk: one lost with the machine's power is settled again at start, alike, and a
// take of its win is a synced commit, which carries it to the disk first.
std::int64_t Settler::settleThrough(std::int64_t upTo) {
    std::int64_t total = 0;
    while (true) {
        auto start = std::chrono::steady_clock::now();
        auto settled = database_.write(
            [&](Connection& connection) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
                auto game = BetTable::oldestUnsettledGame(connection, upTo);
                if (!game) {
                    return std::nullopt;
                }
                return std::pair{*game, BetTable::settle(connection, *game, draws_.number(*game),
                                                         clock_.nowMillis())};
            },
            WriteJob::Sync::Deferred);
        if (!settled) {
            return total;
        }
        total += settled->second;
        if (observer_ && settled->second > 0) {
            observer_({settled->first, settled->second, millisSince(start)});
        }
    }
}

std::chrono::milliseconds Settler::untilNextDraw(std::int64_t now) const {
    std::int64_t nextDraw = schedule_.closeTime(schedule_.lastDrawnGame(now) + 1);
    return std::clamp(std::chrono::milliseconds(nextDraw - now), std::chrono::milliseconds(1),
                      kLongestSleep);
}

}  // namespace roulette::server
