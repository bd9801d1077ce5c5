#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "server/core/Clock.h"
#include "server/core/DrawCache.h"
#include "server/core/Form.h"
#include "server/core/GameSchedule.h"
#include "server/core/Reply.h"
#include "server/data/Bet.h"
#include "server/data/SessionOwner.h"
#include "server/db/Database.h"
#include "server/rules/Stakes.h"
#include "server/service/Settler.h"
#include "server/service/SlotFields.h"

namespace roulette::server {

// The timed games: game data, bets, the winning number and the take of a held win. Settlement is
// the Settler's; these only wait for it when a game they answer about is not settled yet.
class GameService {
  public:
    static constexpr const char* kCurrentGame = "Current game data";
    static constexpr const char* kHeldWin = "Previous game win but not take";

    GameService(Database& database, const Clock& clock, const GameSchedule& schedule,
                const DrawCache& draws, Settler& settler);

    // Who sent the request, checked when called (and refused by throwing).
    using OwnerCheck = std::function<SessionOwner()>;

    // Checks the session in the same read as the game data, once the last drawn game is settled.
    Reply read(const OwnerCheck& checkOwner);
    // The same read, or nothing when it would first have to wait for the last draw's settlement.
    // Never waits.
    std::optional<Reply> readWithoutWaiting(const OwnerCheck& checkOwner);
    Reply write(const SessionOwner& owner, const Form& form);
    Reply winRead(const SessionOwner& owner, const Form& form);
    Reply take(const SessionOwner& owner, const Form& form);

  private:
    // nullopt when the player has a bet in unsettledGame, whose settlement the reply must show.
    std::optional<Reply> readAt(std::int64_t now, const OwnerCheck& checkOwner,
                                std::optional<std::int64_t> unsettledGame);
    nlohmann::json history(std::int64_t currentGame) const;
    void putGame(nlohmann::json& body, std::int64_t gameId, std::int64_t now) const;
    void requireOpen(std::int64_t gameId, std::int64_t now) const;

    Database& database_;
    const Clock& clock_;
    const GameSchedule& schedule_;
    const DrawCache& draws_;
    Settler& settler_;
    const SlotFields slotFields_;
};

}  // namespace roulette::server
