/*
 * Serves draws from a small table, computing missing ones outside the lock.
 */
#include "server/core/DrawCache.h"

#include <mutex>

namespace roulette::server {

GameDraw DrawCache::of(std::int64_t gameId) const {
    auto& slot = slots_[static_cast<std::uint64_t>(gameId) % kSlots];
    {
        std::shared_lock lock(mutex_);
        // Games 5 and 69 share slot 5, so the stored id must match too.
        if (slot && slot->gameId == gameId) {
            return *slot;
        }
    }
    FairDraw::Seed seed = draw_.seed(gameId);
    GameDraw fresh{gameId, FairDraw::hexOf(seed), FairDraw::hashHexOf(seed),
                   FairDraw::numberOfSeed(seed)};
    std::unique_lock lock(mutex_);
    slot = fresh;
    return fresh;
}

}  // namespace roulette::server
