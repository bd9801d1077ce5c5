/*
 * Checks that each bet is settled exactly once and with the right win, on every kind of store the
 * fixture offers. Bets enter either directly through the tables or by requests; the manual clock
 * is then moved on, and the settler works by its own timer, by a direct call or when a server
 * starts. Results are read from the store itself or from the players' replies. Several tests pause
 * the settler or hold a transaction open, to see who waits for whom, and have to let go again
 * before they collect the waiting results.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <random>
#include <thread>

#include "server/data/BetTable.h"
#include "server/data/PlayerTable.h"
#include "server/db/Schema.h"
#include "server/support/BetForm.h"
#include "server/support/LedgerAudit.h"
#include "server/support/TestServer.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::test {
namespace {

const std::string kRead = "roulette/flashreader/roulette_read.php";
const std::string kWrite = "roulette/flashreader/roulette_write.php";
const std::string kWinRead = "roulette/flashreader/roulette_winread.php";
const std::string kTake = "roulette/flashreader/roulette_take.php";

httplib::Params gameFields(const TestPlayer& player, std::int64_t game) {
    return {{"run", "true"}, {"userid", player.pid}, {"gameid", std::to_string(game)}};
}

// One to eight slots of any kind, the board-only splits included, in multiples of 5.
Stakes randomStakes(std::mt19937& random) {
    // Shuffling all slots and taking the first few gives distinct slots, so no stake is added
    // twice to the same one.
    std::vector<const BetSlot*> slots;
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        slots.push_back(&slot);
    }
    for (const BetSlot& slot : SlotCatalogue::boardOnlySlots()) {
        slots.push_back(&slot);
    }
    std::shuffle(slots.begin(), slots.end(), random);
    Stakes stakes;
    // The count is drawn once in the initialiser; in the condition it would be drawn anew on each
    // pass. A stake is 5 times 1 to 40, so 5 to 200.
    for (std::size_t i = 0, n = 1 + random() % 8; i < n; ++i) {
        stakes.add(slots[i]->key, 5 * (1 + static_cast<std::int64_t>(random() % 40)));
    }
    return stakes;
}

class Settler : public OnEveryStore {};

INSTANTIATE_TEST_SUITE_P(Stores, Settler, everyStore(), NamedByStore());

// Compares the stored win of every bet with the one that Stakes works out for that number alone,
// so a mistake in how the settler handles many bets together shows up as a difference.
TEST_P(Settler, tenThousandBetsOnEveryNumberWinExactlyWhatEachPaysWorkedOutByItself) {
    constexpr int kPlayers = 264;  // x 38 games: 10,032 bets
    TestServer server(GetParam());
    std::map<unsigned, std::int64_t> gameOfNumber;
    // Walks through future games until each of the 38 numbers has come up. emplace keeps the first
    // game found for a number, so the map ends with one game per number. This works because the
    // draw can tell a game's number before the game is played.
    for (std::int64_t game = server.currentGame() + 1; gameOfNumber.size() < 38; ++game) {
        gameOfNumber.emplace(server.server().draw().number(game), game);
    }
    // The fixed seed gives the same stakes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> expected;
    // Players and bets go straight into the tables in a single write, which avoids thousands of
    // requests. The password hash is only a dash, as nobody logs in.
    server.server().database().write([&](Connection& connection) {
        std::vector<std::int64_t> uids;
        for (int i = 0; i < kPlayers; ++i) {
            uids.push_back(
                PlayerTable::insert(connection, "p" + std::to_string(i), "-", "9876543210", 0)
                    ->uid);
        }
        for (const auto& [number, game] : gameOfNumber) {
            for (std::int64_t uid : uids) {
                Stakes stakes = randomStakes(random);
                BetTable::insert(connection,
                                 {game, uid, stakes.total(), stakes.toJson(), std::nullopt, false},
                                 stakes, 0);
                expected[{game, uid}] = stakes.winFor(number);
            }
        }
    });
    // The map is ordered by number and not by game, so the latest game has to be searched for.
    std::int64_t lastGame = 0;
    for (const auto& [number, game] : gameOfNumber) {
        lastGame = std::max(lastGame, game);
    }

    server.moveTo(lastGame, 5);
    // The settler runs on its own, so the results must not be read before it reports the last game
    // done.
    server.server().settler().awaitSettled(lastGame);

    auto wins = server.server().database().read([](Connection& connection) {
        std::map<std::pair<std::int64_t, std::int64_t>, std::optional<std::int64_t>> all;
        Statement query = connection.prepare("SELECT game_id, uid, win FROM bet_results");
        while (query.step()) {
            // A win of NULL means not yet settled, which has to stay distinct from a win of 0.
            all[{query.integer(0), query.integer(1)}] =
                query.isNull(2) ? std::nullopt : std::optional(query.integer(2));
        }
        return all;
    });
    // Must come before the loop, whose lookups would add an empty entry for a missing bet.
    ASSERT_EQ(wins.size(), expected.size());
    int wrong = 0;
    for (const auto& [bet, win] : expected) {
        // Counts every wrong bet but describes only the first ten. An unsettled bet is shown as
        // -1.
        if (wins[bet] != win && ++wrong <= 10) {
            ADD_FAILURE() << "game " << bet.first << " player " << bet.second << ": "
                          << wins[bet].value_or(-1) << " instead of " << win;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Fills a store at schema version 1 with four past games in different states, then starts a server
// on it. Wins and takings already recorded must be carried over as they are, and only the open
// game may be settled.
TEST_P(Settler, aStoreOfTheFormerSchemaKeepsItsSettledGamesAndSettlesTheRestOnce) {
    TestStore store(GetParam());
    const std::string& path = store.location();
    ManualClock clock(TestServer::kStartMs);
    ServerConfig config;
    config.port = 0;
    config.databasePath = path;
    config.passwordCost = PasswordCost::minimum();
    GameSchedule schedule(config.timing);
    // All four games lie behind the current one: with current game 100 they are 97 settled, 98
    // open, 96 held and 95 lost.
    const std::int64_t settledGame = schedule.currentGame(TestServer::kStartMs) - 3;
    const std::int64_t openGame = settledGame + 1;
    const std::int64_t heldGame = settledGame - 1;
    const std::int64_t lostGame = settledGame - 2;
    const Stakes stakes = Stakes::fromJson(R"({"red":10,"pt3":5,"split_2_37":5})");
    {
        // The block closes this connection before the server opens the store and migrates it.
        auto connection = Store::at(path)->connect(Connection::Role::Write);
        Connection& former = *connection;
        Schema::migrate(former, 1);
        former.exec(
            "INSERT INTO players (uid, pid, user_name, password_hash, mobile, balance, "
            "created_at) VALUES (1, 'RP100001', 'former', '-', '9876543210', 100, 0)");
        // Each bet's win and taken_at as the former schema kept them on the bet.
        const std::pair<std::int64_t, std::string> formerBets[] = {{settledGame, "70, 5"},
                                                                   {openGame, "NULL, NULL"},
                                                                   {heldGame, "35, NULL"},
                                                                   {lostGame, "0, NULL"}};
        for (const auto& [game, outcome] : formerBets) {
            former.prepare("INSERT INTO bets VALUES (?, 1, 20, ?, 0, " + outcome + ")")
                .bind(game, stakes.toJson())
                .run();
        }
    }

    std::promise<SettledGame> settled;
    // A promise can be set only once, so a second report of a settled game would throw here.
    config.onSettled = [&](const SettledGame& game) { settled.set_value(game); };
    {
        RouletteServer server(config, clock);
        // Waits for the settlement that the server starts by itself; nothing here asks for it.
        SettledGame game = settled.get_future().get();
        EXPECT_EQ(game.gameId, openGame);
        EXPECT_EQ(game.bets, 1);
        server.settler().awaitSettled(openGame);
        std::int64_t expected = stakes.winFor(server.draw().number(openGame));
        LedgerAudit audit(path);
        EXPECT_EQ(audit.schemaVersion(), Schema::latestVersion());
        // Each bet's win, and whether it was taken.
        auto outcome = [&](std::int64_t game) {
            // COUNT skips NULL, so the second value is 1 for a bet that was taken and 0 for one
            // that was not.
            std::string where = " FROM bet_results WHERE game_id = " + std::to_string(game);
            return std::pair{audit.scalar("SELECT win" + where),
                             audit.scalar("SELECT COUNT(taken_at)" + where)};
        };
        EXPECT_EQ(outcome(settledGame), std::pair(std::int64_t{70}, std::int64_t{1}));
        EXPECT_EQ(outcome(heldGame), std::pair(std::int64_t{35}, std::int64_t{0}));
        EXPECT_EQ(outcome(lostGame), std::pair(std::int64_t{0}, std::int64_t{0}));
        EXPECT_EQ(outcome(openGame), std::pair(expected, std::int64_t{0}));
        // Four bets with three slots each give 12 stakes, which the migration has to derive from
        // the JSON of the old bets as well.
        EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bet_stakes"), 12);
        EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM settled_games"), 4);
    }
}

// Players with a bet each on one game, whose number is covered by every other player's bet.
class SettledOnce : public OnEveryStore {
  protected:
    // Players with an even index stake 10 on the number that will be drawn, the others on the next
    // one, where 37 is followed by 0. The clock is set to a point at which the game still takes
    // bets. An ASSERT that fails here leaves only this helper, not the test that called it.
    void placeBets(TestServer& server, int count) {
        game_ = server.currentGame() + 1;
        number_ = server.server().draw().number(game_);
        server.moveTo(game_, 40);
        for (int i = 0; i < count; ++i) {
            players_.push_back(server.registerAndLogin("bettor" + std::to_string(i)));
            std::string key = i % 2 == 0 ? "pt" + std::to_string(number_)
                                         : "pt" + std::to_string((number_ + 1) % 38);
            auto reply =
                server.post(kWrite, BetForm::fields(players_.back().pid, game_, {{key, 10}}),
                            players_.back().cookie);
            ASSERT_EQ(reply["Status"], "OK") << reply.dump();
        }
    }
    // Reads the store through a connection of its own, so it sees what was committed and not what
    // a server may hold in memory.
    static std::int64_t unsettled(TestServer& server) {
        return LedgerAudit(server.location())
            .scalar("SELECT COUNT(*) FROM bet_results WHERE win IS NULL");
    }

    std::int64_t game_ = 0;
    unsigned number_ = 0;
    std::vector<TestPlayer> players_;
};

INSTANTIATE_TEST_SUITE_P(Stores, SettledOnce, everyStore(), NamedByStore());

// Both settlers are sent at the same game from two threads. Whoever gets a bet, the two counts
// must add up to 12; a bet settled twice would push the sum higher.
TEST_P(SettledOnce, byTwoServersOnOneFileSettlingTheSameGameAtOnce) {
    constexpr int kBettors = 12;
    std::atomic<std::int64_t> settledHere{0};
    std::atomic<std::int64_t> settledThere{0};
    TestServer server(GetParam(), [&](ServerConfig& config) {
        config.onSettled = [&](const SettledGame& game) { settledHere += game.bets; };
    });
    // The copied configuration leads the second server to the same store. It needs a free port of
    // its own, and its own callback, or both servers would add to the same counter.
    ServerConfig config = server.server().config();
    config.port = 0;
    config.onSettled = [&](const SettledGame& game) { settledThere += game.bets; };
    RouletteServer second(config, server.clock());
    placeBets(server, kBettors);

    server.moveTo(game_, 5);
    std::thread here([&] { server.server().settler().settleThrough(game_); });
    std::thread there([&] { second.settler().settleThrough(game_); });
    here.join();
    there.join();
    server.server().settler().awaitSettled(game_);
    second.settler().awaitSettled(game_);

    EXPECT_EQ(settledHere + settledThere, kBettors);
    EXPECT_EQ(unsettled(server), 0);
    server.moveTo(game_ + 1, 75);
    for (std::size_t i = 0; i < players_.size(); ++i) {
        auto taken = server.post(kTake, gameFields(players_[i], game_), players_[i].cookie);
        EXPECT_EQ(taken["Status"], i % 2 == 0 ? "OK" : "fail") << taken.dump();
        if (i % 2 == 0) {
            // A stake of 10 on the drawn number returns 360, stake included: 5000 - 10 + 360 =
            // 5350.
            EXPECT_EQ(taken["balance"], 5000 - 10 + 360);
        }
    }
    LedgerAudit audit(server.location());
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM settled_games"), 1);
    for (const std::string& problem : audit.problems()) {
        ADD_FAILURE() << problem;
    }
}

// A bet still being committed by one server when another settles its game: the settlement waits
// for it and pays it with the rest.
TEST_P(SettledOnce, onlyOnceTheBetsThatAnotherServerIsCommittingAreIn) {
    TestServer server(GetParam());
    placeBets(server, 1);
    ServerConfig config = server.server().config();
    config.port = 0;
    RouletteServer second(config, server.clock());

    std::promise<void> holding;
    std::promise<void> release;
    auto late = std::async(std::launch::async, [&] {
        // The transaction inserts its bet and then blocks, so the bet exists but is not committed
        // when the main thread goes on.
        server.server().database().write([&](Connection& connection) {
            EXPECT_TRUE(BetTable::holdOpen(connection, game_));
            auto player = PlayerTable::insert(connection, "latecomer", "-", "9876543210", 0);
            Stakes stakes = Stakes::fromJson(R"({"red":10})");
            BetTable::insert(
                connection,
                {game_, player->uid, stakes.total(), stakes.toJson(), std::nullopt, false}, stakes,
                0);
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    auto settling =
        std::async(std::launch::async, [&] { return second.settler().settleThrough(game_); });
    // Running into the timeout is the expected outcome: the settlement must still be waiting for
    // the open transaction.
    EXPECT_EQ(settling.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    // The release has to come before settling.get(), which would otherwise wait forever. The
    // result of 2 is the bet from placeBets plus the late one.
    release.set_value();
    late.get();
    EXPECT_EQ(settling.get(), 2);
    EXPECT_EQ(unsettled(server), 0);
}

// After the clock moves, no request is sent and no settler method is called, so only the timer can
// fulfil the promise.
TEST_P(SettledOnce, byTheServersOwnTimerWithoutAnyRequest) {
    std::promise<SettledGame> settled;
    TestServer server(GetParam(), [&](ServerConfig& config) {
        config.onSettled = [&](const SettledGame& game) { settled.set_value(game); };
    });
    placeBets(server, 3);
    server.moveTo(game_, 9);
    SettledGame game = settled.get_future().get();
    EXPECT_EQ(game.gameId, game_);
    EXPECT_EQ(game.bets, 3);
    EXPECT_EQ(unsettled(server), 0);
}

TEST_P(SettledOnce, atTheStartOfAServerAfterTheGameWasLeftUnsettled) {
    TestServer server(GetParam());
    placeBets(server, 4);
    // Paused before the clock moves, so the first server leaves the game for the new one to find.
    // It resumes only after the checks and cannot have done the work itself.
    server.server().settler().pause();
    server.moveTo(game_, 5);
    EXPECT_EQ(unsettled(server), 4);

    std::promise<SettledGame> settled;
    ServerConfig config = server.server().config();
    config.onSettled = [&](const SettledGame& game) { settled.set_value(game); };
    RouletteServer restarted(config, server.clock());
    SettledGame game = settled.get_future().get();
    EXPECT_EQ(game.gameId, game_);
    EXPECT_EQ(game.bets, 4);
    EXPECT_EQ(unsettled(server), 0);
    server.server().settler().resume();
}

// Two kinds of read are sent while the settler is paused. The win read must wait, and the bet must
// still be unsettled meanwhile, which shows that the read does not settle it. After resume() both
// report 360.
TEST_P(SettledOnce, neverByAReadWhichWaitsForTheSettlerInstead) {
    TestServer server(GetParam());
    placeBets(server, 1);
    const TestPlayer& player = players_.front();
    server.server().settler().pause();
    server.moveTo(game_, 5);
    auto winRead = std::async(std::launch::async, [&] {
        return server.post(kWinRead, gameFields(player, game_), player.cookie);
    });
    auto read = std::async(std::launch::async, [&] {
        return server.post(kRead, {{"run", "true"}, {"userid", player.pid}}, player.cookie);
    });
    EXPECT_EQ(winRead.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(unsettled(server), 1);

    server.server().settler().resume();
    auto result = winRead.get();
    EXPECT_EQ(result["cur_m_win_point"], 360);
    EXPECT_EQ(result["current_win_status"], "Win");
    EXPECT_EQ(read.get()["wins_amount"], 360);
}

// As a TEST_F this runs once, without a store parameter, and so must not call GetParam(). With a
// single socket thread, a read that blocked it would keep the other two requests from being
// answered.
TEST_F(SettledOnce, aReadWaitingForTheSettlerHoldsUpNoOtherRequestOnItsSocketThread) {
    TestServer server([](ServerConfig& config) { config.http.ioThreads = 1; });
    placeBets(server, 1);
    const TestPlayer& player = players_.front();
    TestPlayer onlooker = server.registerAndLogin("onlooker");
    // Lets earlier games finish before the pause, so that the game with the bet is the only one
    // left open.
    server.server().settler().awaitSettled(game_ - 1);
    server.server().settler().pause();
    server.moveTo(game_, 5);
    auto read = std::async(std::launch::async, [&] {
        return server.post(kRead, {{"run", "true"}, {"userid", player.pid}}, player.cookie);
    });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    // A player who did not bet in the game just drawn reads the same before its settlement.
    auto profile = std::async(std::launch::async, [&] {
        return server.post("roulette/profile.php", {{"userid", player.pid}}, player.cookie);
    });
    auto onlookersRead = std::async(std::launch::async, [&] {
        return server.post(kRead, {{"run", "true"}, {"userid", onlooker.pid}}, onlooker.cookie);
    });
    // Evaluated before the settler resumes, since afterwards the answers would prove nothing. The
    // ten seconds are an upper limit and not a delay. The last condition confirms that the first
    // read was still waiting when the others had finished.
    bool answeredMeanwhile =
        profile.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
        onlookersRead.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
        read.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout;

    server.server().settler().resume();
    EXPECT_TRUE(answeredMeanwhile);
    EXPECT_EQ(profile.get()["Status"], "OK");
    auto seen = onlookersRead.get();
    EXPECT_EQ(seen["Msg"], "Current game data") << seen.dump();
    EXPECT_EQ(seen["gameid"], std::to_string(game_));
    EXPECT_EQ(read.get()["wins_amount"], 360);
}

}  // namespace
}  // namespace roulette::server::test
