#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <shared_mutex>

#include "server/core/FairDraw.h"
#include "server/core/GameDraw.h"

namespace roulette::server {

// The draws of recent games, so that a read does not compute its HMACs again. Slots are picked
// by game id, so the games around the current one (those that replies name) stay in; a game id
// from afar takes one slot for a moment and changes no answer.
class DrawCache {
  public:
    explicit DrawCache(const FairDraw& draw) : draw_(draw) {}

    GameDraw of(std::int64_t gameId) const;
    unsigned number(std::int64_t gameId) const { return of(gameId).number; }
    const FairDraw& draw() const { return draw_; }

  private:
    static constexpr std::size_t kSlots = 64;

    const FairDraw& draw_;
    mutable std::shared_mutex mutex_;
    mutable std::array<std::optional<GameDraw>, kSlots> slots_;
};

}  // namespace roulette::server
