#pragma once

#include <cstdint>

#include "server/core/Clock.h"
#include "server/core/FairDraw.h"
#include "server/core/Form.h"
#include "server/core/GameSchedule.h"
#include "server/core/Reply.h"
#include "server/data/Bet.h"
#include "server/data/SessionOwner.h"
#include "server/db/Database.h"
#include "server/rules/Stakes.h"

namespace roulette::server {

// The timed games: game data, bets, the winning number, settlement and the take of a held win.
class GameService {
  public:
    static constexpr const char* kCurrentGame = "Current game data";
    static constexpr const char* kHeldWin = "Previous game win but not take";

    GameService(Database& database, const Clock& clock, const GameSchedule& schedule,
                const FairDraw& draw);

    Reply read(const SessionOwner& owner);
    Reply write(const SessionOwner& owner, const Form& form);
    Reply winRead(const SessionOwner& owner, const Form& form);
    Reply take(const SessionOwner& owner, const Form& form);

    // Settles every game whose number is drawn by now and that still holds unsettled bets.
    void settleDue(std::int64_t now);
    // Works out the win of every unsettled bet of the game; returns how many it settled.
    std::size_t settle(std::int64_t gameId);

  private:
    nlohmann::json history(std::int64_t currentGame) const;
    void putGame(nlohmann::json& body, std::int64_t gameId, std::int64_t now) const;
    static void putStakes(nlohmann::json& body, const Stakes& stakes);
    void requireOpen(std::int64_t gameId, std::int64_t now) const;

    Database& database_;
    const Clock& clock_;
    const GameSchedule& schedule_;
    const FairDraw& draw_;
};

}  // namespace roulette::server
