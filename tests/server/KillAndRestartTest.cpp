/*
 * Runs the server binary as a child process on each kind of store and checks that the store agrees
 * with the replies clients received. The first test floods one server over loopback HTTP, kills it
 * mid-burst, starts another on the same store and looks up each answered transfer and bet with
 * SQL. The second runs two servers on one store at once and adds up the settlements each reports.
 * The fixture's single store links the processes, and the audit reads it directly rather than
 * through a server.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "server/support/BetForm.h"
#include "server/support/LedgerAudit.h"
#include "server/support/LoopbackClient.h"
#include "server/support/TestServer.h"
#include "server/support/TestStore.h"
#include "support/ServerProcess.h"

namespace roulette::server::test {
namespace {

// Half of kThreads, so two threads play each account: threads 3 and 19 both act as player3. One
// account's requests thus overlap as well.
constexpr int kPlayers = 16;
// Enough at once that the writer commits them in batches: the kill falls amid one.
constexpr int kThreads = 32;
// The kill comes once this many requests were answered OK, while the burst is still going.
constexpr int kAcceptedBeforeKill = 1000;

// A transfer whose OK reply came back before the kill: sender, receiver, chips.
using Answered = std::tuple<std::string, std::string, int>;

// Servers are locals of the tests while the store is a member, so the store outlives the processes
// that have it open.
class KillAndRestart : public OnEveryStore {
  protected:
    // Hour-long games by default keep betting open for the whole burst.
    std::unique_ptr<ServerProcess> start(const std::string& bettingSeconds = "3600",
                                         const std::string& gameSeconds = "3600") {
        // Each process of a test gets the same store location. A restart therefore finds the
        // earlier data, and two servers can share it.
        return std::make_unique<ServerProcess>(
            ROULETTE_SERVER_BINARY,
            std::vector<std::string>{"--betting-seconds", bettingSeconds, "--game-seconds",
                                     gameSeconds, "--close-seconds", "1"},
            store_.location());
    }

    // Opens a client for each call, so threads share no connection.
    static nlohmann::json post(int port, const std::string& path, const httplib::Params& fields,
                               const std::string& cookie = "") {
        LoopbackClient client(port);
        httplib::Headers headers;
        if (!cookie.empty()) {
            headers.emplace("Cookie", cookie);
        }
        auto result = client.Post(("/" + path).c_str(), headers, fields);
        // A null value means that no HTTP response came at all, which the burst threads take as
        // the server being gone. A body that is not JSON throws instead.
        return result ? nlohmann::json::parse(result->body) : nlohmann::json();
    }

    // Registers the name unless it is taken, and logs in.
    static TestPlayer join(int port, const std::string& name) {
        TestServer::registerOn(port, name);
        return TestServer::logInOn(port, name);
    }

    TestStore store_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Stores, KillAndRestart, everyStore(), NamedByStore());

TEST_P(KillAndRestart, aKilledServerLeavesNoTornWritesAndServesAgain) {
    auto server = start();
    int port = server->port();
    std::vector<TestPlayer> accounts;
    for (int i = 0; i < kPlayers; ++i) {
        accounts.push_back(join(port, "player" + std::to_string(i)));
        ASSERT_FALSE(accounts.back().pid.empty());
    }
    // One player's read names the game for all the bets below. That holds because the default game
    // lasts an hour, far longer than the burst.
    std::string game =
        post(port, "roulette/flashreader/roulette_read.php",
             {{"run", "true"}, {"userid", accounts[0].pid}}, accounts[0].cookie)["gameid"];

    std::atomic<int> accepted{0};
    std::mutex answeredMutex;
    // A multiset, because the same sender, receiver and amount can be drawn more than once and
    // each OK must be accounted for. It and answeredBets are guarded by answeredMutex until the
    // threads are joined.
    std::multiset<Answered> answeredTransfers;
    std::set<std::string> answeredBets;
    std::mutex progressMutex;
    std::condition_variable progress;
    int running = kThreads;
    auto play = [&](int t) {
        // Seeded by thread number, so each thread draws the same receivers and amounts on every
        // run, though the interleaving still varies.
        std::mt19937 random(static_cast<unsigned>(t));
        const TestPlayer& me = accounts[static_cast<std::size_t>(t % kPlayers)];
        // 32 threads of 400 requests make up to 12800, far more than the 1000 answers awaited, so
        // the kill finds the burst still under way.
        for (int i = 0; i < 400; ++i) {
            nlohmann::json reply;
            if (i == 0) {
                reply = post(port, "roulette/flashreader/roulette_write.php",
                             BetForm::fields(me.pid, std::stoll(game), {{"red", 50}}), me.cookie);
            } else {
                const TestPlayer& other = accounts[random() % kPlayers];
                int points = 1 + static_cast<int>(random() % 50);
                reply = post(port, "roulette/transfer_chips.php",
                             {{"sender", me.pid},
                              {"receiver", other.pid},
                              {"points", std::to_string(points)}},
                             me.cookie);
                // Recorded only after the OK has arrived. A transfer committed just before the
                // kill whose reply was lost is not in the set.
                if (reply.is_object() && reply.value("Status", "") == "OK") {
                    std::lock_guard lock(answeredMutex);
                    answeredTransfers.emplace(me.pid, other.pid, points);
                }
            }
            if (reply.is_null()) {
                return;  // the server is gone
            }
            if (i == 0 && reply.value("Status", "") == "OK") {
                std::lock_guard lock(answeredMutex);
                answeredBets.insert(me.pid);
            }
            // The atomic increment lets exactly one thread see 1000. Taking progressMutex before
            // notifying keeps the signal from falling between the waiter's check of accepted and
            // its going to sleep, where it would be lost.
            if (reply.value("Status", "") == "OK" && ++accepted == kAcceptedBeforeKill) {
                std::lock_guard lock(progressMutex);
                progress.notify_all();
            }
        }
    };
    std::vector<std::thread> burst;
    for (int t = 0; t < kThreads; ++t) {
        burst.emplace_back([&, t] {
            play(t);
            std::lock_guard lock(progressMutex);
            // Lets the main thread wake even if every thread finishes or gives up before 1000
            // answers; otherwise it could wait forever.
            --running;
            progress.notify_all();
        });
    }
    {
        // The scope releases progressMutex before the join below. The threads need that mutex to
        // finish, so holding it longer would deadlock.
        std::unique_lock lock(progressMutex);
        progress.wait(lock, [&] { return accepted >= kAcceptedBeforeKill || running == 0; });
    }
    // Not an ASSERT: returning here would destroy threads that are still joinable, which
    // terminates the whole test program.
    EXPECT_GE(accepted.load(), kAcceptedBeforeKill) << "the burst ended before the kill";
    // Comes before the joins, because the lost connection is what makes the threads stop early.
    server->killHard();
    for (auto& thread : burst) {
        thread.join();
    }

    server = start();
    LedgerAudit audit(store_.location());
    EXPECT_EQ(audit.integrity(), "ok");
    for (const std::string& problem : audit.problems()) {
        ADD_FAILURE() << problem;
    }
    // Keeps the audit from passing on a nearly empty ledger. At most 32 of the 1000 OK answers are
    // bets, so at least 968 were transfers, and 100 is a loose floor.
    EXPECT_GE(audit.scalar("SELECT COUNT(*) FROM ledger WHERE kind = 'transfer'"), 100);

    // Every answer meant durable: nothing answered OK before the kill is missing after it.
    std::map<Answered, int> answeredCount;
    // Equal transfers are folded into one query: three OKs for the same sender, receiver and
    // amount must find at least three rows.
    for (const Answered& transfer : answeredTransfers) {
        ++answeredCount[transfer];
    }
    for (const auto& [transfer, count] : answeredCount) {
        const auto& [sender, receiver, points] = transfer;
        // Looks up the sender's side, where the amount is negative: a transfer of 7 chips is
        // sought as -7 with the receiver as counterparty.
        std::int64_t kept = audit.scalar(
            "SELECT COUNT(*) FROM ledger l JOIN players p ON p.uid = l.uid WHERE p.pid = '" +
            sender + "' AND l.kind = 'transfer' AND l.amount = -" + std::to_string(points) +
            " AND l.counterparty = '" + receiver + "'");
        // At least, not exactly: transfers committed without their reply getting through may add
        // rows.
        EXPECT_GE(kept, count) << sender << " to " << receiver << ": " << points;
    }
    for (const std::string& pid : answeredBets) {
        // Both threads of an account send the same bet on this game, yet exactly one row may stand
        // for it.
        EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bets b JOIN players p ON p.uid = b.uid "
                               "WHERE p.pid = '" +
                               pid + "' AND b.game_id = " + game),
                  1)
            << pid;
    }
    // Without any answered bet the loop above would check nothing and still pass.
    EXPECT_FALSE(answeredBets.empty());

    // The name survived the kill, so this only logs in again, on the new process.
    TestPlayer again = join(server->port(), "player0");
    auto balance =
        post(server->port(), "roulette/refresh_chips.php", {{"username", again.pid}}, again.cookie);
    EXPECT_EQ(balance["Status"], "OK");
    EXPECT_EQ(balance["balance"],
              audit.scalar("SELECT balance FROM players WHERE pid = '" + again.pid + "'"));
    EXPECT_EQ(server->stop(), 0);
}

// Two server processes on one file, with games of three seconds on the real clock: each game's
// bets are settled once, by whichever process comes first, and each says so in one line.
TEST_P(KillAndRestart, twoProcessesOnOneFileSettleEachGameOnceAndSaySo) {
    constexpr int kBettors = 4;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    // Betting is open for two of a game's three seconds, so a bet can arrive too late and has to
    // be tried again.
    servers.push_back(start("2", "3"));
    servers.push_back(start("2", "3"));
    std::map<std::int64_t, int> betsOfGame;
    std::map<std::int64_t, TestPlayer> bettorOfGame;
    for (int i = 0; i < kBettors; ++i) {
        // Everyone logs in at the first server, but bettors 1 and 3 play at the second with that
        // cookie, so a login has to hold in both processes.
        TestPlayer me = join(servers[0]->port(), "bettor" + std::to_string(i));
        int port = servers[static_cast<std::size_t>(i % 2)]->port();
        bool placed = false;
        // A hundred tries 100 ms apart span at least ten seconds, more than three whole games. The
        // game id is read afresh each time, since the last one may have closed.
        for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
            auto data = post(port, "roulette/flashreader/roulette_read.php",
                             {{"run", "true"}, {"userid", me.pid}}, me.cookie);
            std::int64_t game = data.is_object() ? std::stoll(data.value("gameid", "0")) : 0;
            auto reply = post(port, "roulette/flashreader/roulette_write.php",
                              BetForm::fields(me.pid, game, {{"red", 10}}), me.cookie);
            placed = reply.is_object() && reply.value("Status", "") == "OK";
            if (placed) {
                // Several bettors may land in one game. The count keeps them all, while
                // bettorOfGame keeps the last, which is enough for one win read.
                ++betsOfGame[game];
                bettorOfGame[game] = me;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        ASSERT_TRUE(placed);
    }
    // A win read of each game from both processes returns once both settlers are past it.
    for (const auto& [game, bettor] : bettorOfGame) {
        for (const auto& server : servers) {
            nlohmann::json reply = nlohmann::json::object();
            for (int attempt = 0; attempt < 100 && reply.value("Status", "") != "OK"; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                reply = post(
                    server->port(), "roulette/flashreader/roulette_winread.php",
                    {{"run", "true"}, {"userid", bettor.pid}, {"gameid", std::to_string(game)}},
                    bettor.cookie);
                if (!reply.is_object()) {
                    // Back to an empty object, because value() in the loop condition throws on
                    // null.
                    reply = nlohmann::json::object();
                }
            }
            EXPECT_EQ(reply.value("bidin_current", false), true) << reply.dump();
        }
    }
    // Both processes end before their settlements are added up, so no later line can be missed.
    for (const auto& server : servers) {
        EXPECT_EQ(server->stop(), 0);
    }

    std::map<std::int64_t, int> settled;
    for (const auto& server : servers) {
        for (const auto& [game, bets] : server->settlements()) {
            settled[game] += static_cast<int>(bets);
        }
    }
    // If both servers settled a game of two bets, its sum would be 4 against 2. A game settled by
    // neither would be absent from the left map.
    EXPECT_EQ(settled, betsOfGame);
    LedgerAudit audit(store_.location());
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bet_results WHERE win IS NULL"), 0);
    for (const std::string& problem : audit.problems()) {
        ADD_FAILURE() << problem;
    }
}

}  // namespace
}  // namespace roulette::server::test
