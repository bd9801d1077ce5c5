/*
 * Answers a player's requests about the timed games: the current state, placing a bet, the result
 * of a drawn game and the payout of a win. Requests that depend on a result first wait for the
 * settler, outside any database work, and then read the win stored with the bet. A bet is charged
 * when it is placed, while a win reaches the balance only through take. The bet row and its ledger
 * posting are made in the same write, and so are the taken mark and the payout.
 */
#include "server/service/GameService.h"

#include <algorithm>

#include "server/core/Refusal.h"
#include "server/data/BetTable.h"
#include "server/data/Ledger.h"
#include "server/data/PlayerTable.h"
#include "server/rules/BetSubmission.h"
#include "server/rules/WholeNumber.h"

namespace roulette::server {

namespace {

// How many past winning numbers the game data lists.
constexpr int kHistoryLength = 7;

std::int64_t requireGameId(const Form& form) {
    auto gameId = WholeNumber::parseSigned(form.required("gameid"));
    if (!gameId) {
        throw Refusal("Invalid game id.");
    }
    return *gameId;
}

}  // namespace

GameService::GameService(Database& database, const Clock& clock, const GameSchedule& schedule,
                         const DrawCache& draws, Settler& settler)
    : database_(database), clock_(clock), schedule_(schedule), draws_(draws), settler_(settler) {
}

Reply GameService::read(const OwnerCheck& checkOwner) {
    // One clock reading serves the whole reply, so the game id, the seconds left and what counts
    // as drawn agree even if a draw falls while this runs.
    std::int64_t now = clock_.nowMillis();
    // Without this wait, a win in the game just drawn could still be missing from its bet and the
    // player would be told of none.
    settler_.awaitSettled(schedule_.lastDrawnGame(now));
    std::int64_t game = schedule_.currentGame(now);
    return database_.read([&](Connection& connection) {
        const SessionOwner owner = checkOwner();
        auto player = PlayerTable::byUid(connection, owner.uid);
        auto current = BetTable::find(connection, game, owner.uid);
        // Held wins are shown one at a time, oldest first; taking one lets the next appear in a
        // later read.
        auto held = BetTable::oldestHeld(connection, owner.uid, game);
        Reply reply = Reply::ok(held ? kHeldWin : kCurrentGame);
        nlohmann::json& body = reply.body;
        putGame(body, game, now);
        body["roulette_timer"] = schedule_.secondsLeft(now);
        body["balance"] = player->balance;
        body["roulette_history"] = history(game);
        body["prev_seed"] = draws_.of(game - 1).seedHex;
        body["bidin_current"] = current.has_value();
        // A held win replaces the previous game in the reply. With game 100 running and a win held
        // from game 95, prev_gameid is 95 and the number, win, total and slot stakes are those of
        // game 95; without one, prev_gameid is 99 and the stakes are those of game 100.
        if (held) {
            body["prev_gameid"] = std::to_string(held->gameId);
            body["pwinkey"] = FairDraw::numberKey(draws_.number(held->gameId));
            body["wins_amount"] = *held->win;
            body["total_bet"] = held->total;
            body["take"] = 1;
            reply.rawMembers = slotFields_.render(Stakes::fromJson(held->stakes));
            return reply;
        }
        body["prev_gameid"] = std::to_string(game - 1);
        body["pwinkey"] = FairDraw::numberKey(draws_.number(game - 1));
        // A bet has no win value until its game is settled, which is reported as 0.
        body["wins_amount"] = current && current->win ? *current->win : 0;
        body["total_bet"] = current ? current->total : 0;
        body["take"] = 0;
        reply.rawMembers =
            slotFields_.render(current ? Stakes::fromJson(current->stakes) : Stakes());
        return reply;
    });
}

Reply GameService::write(const SessionOwner& owner, const Form& form) {
    BetSubmission submission = BetSubmission::fromForm(form);
    std::int64_t total = submission.stakes.total();
    Bet bet{submission.gameId, owner.uid, total, submission.stakes.toJson(), std::nullopt, false};
    // Only the database work runs in the writer; the reply is made once it has committed.
    auto [placed, balance] =
        database_.write([&](Connection& connection) -> std::pair<bool, std::int64_t> {
            // The clock is read inside the write, so time spent waiting for the writer counts: a
            // bet sent in time but run after the close is refused.
            std::int64_t now = clock_.nowMillis();
            requireOpen(submission.gameId, now);
            // An empty submission stores no bet, so the player can still place one in this game.
            // It must still name an open game.
            if (total == 0) {
                return {false, PlayerTable::byUid(connection, owner.uid)->balance};
            }
            if (!BetTable::holdOpen(connection, bet.gameId)) {
                throw Refusal("Betting for this game is closed.");
            }
            // A second bet by the same player on the same game is refused here, before the
            // posting, so a repeated request is not charged twice.
            if (!BetTable::insert(connection, bet, submission.stakes, now)) {
                throw Refusal("Your bet for this game has been accepted already.");
            }
            return {true, Ledger::post(connection, owner.uid, Ledger::kBet, -total, Ledger::kHouse,
                                       std::to_string(bet.gameId), now)};
        });
    Reply reply =
        Reply::ok(placed ? "Your bet has been accepted." : "No chips were placed in this game.");
    reply.body["balance"] = balance;
    return reply;
}

Reply GameService::winRead(const SessionOwner& owner, const Form& form) {
    std::int64_t gameId = requireGameId(form);
    std::int64_t now = clock_.nowMillis();
    // This check must come before the wait: the settler settles as far as it is asked to, so an
    // undrawn id would make it settle a game that is still to be drawn.
    if (!schedule_.isDrawn(gameId, now)) {
        throw Refusal("The winning number of this game is not drawn yet.");
    }
    settler_.awaitSettled(gameId);
    return database_.read([&](Connection& connection) {
        auto bet = BetTable::find(connection, gameId, owner.uid);
        // A missing bet and a bet without a win both give 0; the status below tells them apart as
        // "No bet" and "Lose".
        std::int64_t win = bet && bet->win ? *bet->win : 0;
        Reply reply = Reply::ok("Winning number");
        putGame(reply.body, gameId, now);
        reply.body["cur_m_win_point"] = win;
        reply.body["current_win_status"] = !bet ? "No bet" : win > 0 ? "Win" : "Lose";
        reply.body["bidin_current"] = bet.has_value();
        reply.body["total_bet"] = bet ? bet->total : 0;
        reply.body["balance"] = PlayerTable::byUid(connection, owner.uid)->balance;
        return reply;
    });
}

Reply GameService::take(const SessionOwner& owner, const Form& form) {
    std::int64_t gameId = requireGameId(form);
    // Capped at the last drawn game, so a future id cannot push settlement ahead. If game 100 was
    // drawn last, a take for 120 waits for 100 only and is refused below when it finds no win.
    settler_.awaitSettled(std::min(gameId, schedule_.lastDrawnGame(clock_.nowMillis())));
    return database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        auto bet = BetTable::find(connection, gameId, owner.uid);
        if (!bet || !bet->win || *bet->win <= 0) {
            throw Refusal("There is no win to take for this game.");
        }
        // A take sent again after its reply was lost is answered as the first one was, without
        // paying twice.
        if (bet->taken || !BetTable::markTaken(connection, gameId, owner.uid, now)) {
            Reply reply = Reply::ok("This win has been taken already.");
            reply.body["balance"] = PlayerTable::byUid(connection, owner.uid)->balance;
            return reply;
        }
        // Reached only when markTaken succeeded in this same write, which ties each payout to one
        // change of the mark.
        std::int64_t balance = Ledger::post(connection, owner.uid, Ledger::kWin, *bet->win,
                                            Ledger::kHouse, std::to_string(gameId), now);
        Reply reply =
            Reply::ok("You have taken your win of " + std::to_string(*bet->win) + " chips.");
        reply.body["balance"] = balance;
        return reply;
    });
}

nlohmann::json GameService::history(std::int64_t currentGame) const {
    nlohmann::json keys = nlohmann::json::array();
    // Newest first: with game 100 running, the list holds the numbers of games 99 down to 93.
    for (int back = 1; back <= kHistoryLength; ++back) {
        keys.push_back(FairDraw::numberKey(draws_.number(currentGame - back)));
    }
    return keys;
}

void GameService::putGame(nlohmann::json& body, std::int64_t gameId, std::int64_t now) const {
    GameDraw draw = draws_.of(gameId);
    body["gameid"] = std::to_string(gameId);
    body["seed_hash"] = draw.seedHashHex;
    // The seed hash is sent at any time, but the number and the seed only after the draw. Sending
    // either earlier would give away the result while bets are open.
    if (schedule_.isDrawn(gameId, now)) {
        body["cwinkey"] = FairDraw::numberKey(draw.number);
        body["seed"] = draw.seedHex;
    }
}

void GameService::requireOpen(std::int64_t gameId, std::int64_t now) const {
    std::int64_t current = schedule_.currentGame(now);
    // Tested first so that a future game gets its own message; past games and a current game past
    // its close both fall to the check below.
    if (gameId > current) {
        throw Refusal("This game has not started yet.");
    }
    if (!schedule_.acceptsBets(gameId, now)) {
        throw Refusal("Betting for this game is closed.");
    }
}

}  // namespace roulette::server
