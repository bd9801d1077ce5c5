/*
 * Plays random reads, bets, transfers and takes from many threads at once against one TestServer,
 * then checks that the books still balance. Each Gambler draws its moves from its own generator
 * and remembers the last game it read, while the server, its clock and the accounts are shared.
 * Once the threads have joined, the test moves the clock on, waits for settlement, takes every
 * game of the run and only then lets LedgerAudit look at the store.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

#include "server/support/BetForm.h"
#include "server/support/LedgerAudit.h"
#include "server/support/TestServer.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::test {
namespace {

// Fewer players than threads: thread t plays account t % 24, so threads 0 and 24 share account 0
// and one account is used from two sides at once.
constexpr int kPlayers = 24;
constexpr int kThreads = 48;
constexpr int kOperationsPerThread = 200;
// Time moves with the work rather than with the wall clock, so a fast machine sees as many
// games as a slow one.
constexpr std::int64_t kMillisPerOperation = 600;

// Keeps references to the server, the player list and its own entry in that list, so all of them
// must outlive it and the list must not grow once a Gambler exists.
class Gambler {
  public:
    Gambler(TestServer& server, const std::vector<TestPlayer>& players, int self, unsigned seed)
        : server_(server), players_(players), me_(players[self]), random_(seed) {}

    // pick(5) gives reading, betting and transferring one fifth each; 3 and 4 both fall to the
    // default, so two fifths are bare takes of the last game read or one of the two before it.
    void playOnce() {
        server_.clock().advance(kMillisPerOperation);
        switch (pick(5)) {
            case 0:
                readAndTake();
                break;
            case 1:
                bet();
                break;
            case 2:
                transfer();
                break;
            default:
                call("roulette/flashreader/roulette_take.php", lastGame_ - pick(3));
                break;
        }
    }

    // Both ends are included. Games already taken are asked for again and the replies are dropped,
    // so a double payout would show up only in the audit.
    void takeEveryGame(std::int64_t firstGame, std::int64_t lastGame) {
        for (std::int64_t game = firstGame; game <= lastGame; ++game) {
            call("roulette/flashreader/roulette_take.php", game);
        }
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    nlohmann::json call(const std::string& path, std::int64_t game) {
        return server_.post(
            path, {{"run", "true"}, {"userid", me_.pid}, {"gameid", std::to_string(game)}},
            me_.cookie);
    }

    void readAndTake() {
        auto data = server_.post("roulette/flashreader/roulette_read.php",
                                 {{"run", "true"}, {"userid", me_.pid}}, me_.cookie);
        lastGame_ = std::stoll(data.value("gameid", "0"));
        if (data.value("take", 0) == 1) {
            call("roulette/flashreader/roulette_take.php",
                 std::stoll(data["prev_gameid"].get<std::string>()));
        }
    }

    void bet() {
        const auto& wire = SlotCatalogue::wireSlots();
        std::map<std::string, std::int64_t> stakes;
        // The count is drawn once, in the initialiser. The same slot may come up twice, and +=
        // then joins the stakes: 10 and 25 become one field of 35.
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            stakes[wire[static_cast<std::size_t>(pick(static_cast<int>(wire.size())))].key] +=
                5 * (1 + pick(10));
        }
        if (pick(4) == 0) {
            stakes["split_2_37"] = 5 * (1 + pick(4));
        }
        server_.post("roulette/flashreader/roulette_write.php",
                     BetForm::fields(me_.pid, lastGame_, stakes), me_.cookie);
    }

    // Half of them numbered, and some of those sent twice as a client's retry would be.
    void transfer() {
        const TestPlayer& other = players_[static_cast<std::size_t>(pick(kPlayers))];
        httplib::Params fields{{"sender", me_.pid},
                               {"receiver", other.pid},
                               {"points", std::to_string(1 + pick(400))}};
        bool numbered = pick(2) == 0;
        if (numbered) {
            fields.emplace("request_id", requestId());
        }
        for (int i = 0, sends = numbered ? 1 + pick(2) : 1; i < sends; ++i) {
            server_.post("roulette/transfer_chips.php", fields, me_.cookie);
        }
    }

    std::string requestId() {
        std::string id;
        // Four 32-bit draws of eight hex digits each make 32 characters; the ninth char of word is
        // for the terminating null.
        for (int i = 0; i < 4; ++i) {
            char word[9];
            std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(random_()));
            id += word;
        }
        return id;
    }

    TestServer& server_;
    const std::vector<TestPlayer>& players_;
    const TestPlayer& me_;
    std::mt19937 random_;
    std::int64_t lastGame_ = 0;
};

class Conservation : public OnEveryStore {};

INSTANTIATE_TEST_SUITE_P(Stores, Conservation, everyStore(), NamedByStore());

TEST_P(Conservation, manyPlayersBettingTransferringAndTakingAtOnceNeitherMakeNorLoseChips) {
    TestServer server(GetParam(), [](ServerConfig& config) {
        config.threads = 64;
        config.signupGrant = 2000;
    });
    std::vector<TestPlayer> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(server.registerAndLogin("gambler" + std::to_string(i)));
    }

    std::vector<Gambler> gamblers;
    for (int t = 0; t < kThreads; ++t) {
        // Fixed seeds give each thread the same moves in every run, though the order between
        // threads still varies.
        gamblers.emplace_back(server, players, t % kPlayers, 1234u + static_cast<unsigned>(t));
    }
    const std::int64_t firstGame = server.currentGame();
    std::vector<std::thread> threads;
    for (Gambler& gambler : gamblers) {
        threads.emplace_back([&gambler] {
            for (int i = 0; i < kOperationsPerThread; ++i) {
                gambler.playOnce();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    server.clock().advance(200'000);
    server.server().settler().awaitSettled(
        server.schedule().lastDrawnGame(server.clock().nowMillis()));
    const std::int64_t lastGame = server.currentGame();
    for (Gambler& gambler : gamblers) {
        gambler.takeEveryGame(firstGame, lastGame);
    }

    LedgerAudit audit(server.location());
    // Lower bounds on the work done: if the server had refused everything, the audit could pass
    // without having tested anything.
    EXPECT_GT(audit.scalar("SELECT COUNT(*) FROM bets"), 10);
    EXPECT_GT(audit.scalar("SELECT COUNT(*) FROM ledger WHERE kind = 'transfer'"), 100);
    EXPECT_GT(audit.scalar("SELECT COUNT(*) FROM request_replies"), 50);
    EXPECT_GT(audit.scalar("SELECT COUNT(*) FROM ledger WHERE kind = 'win'"), 0);
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bet_results WHERE win IS NULL"), 0);
    for (const std::string& problem : audit.problems()) {
        ADD_FAILURE() << problem;
    }
}

}  // namespace
}  // namespace roulette::server::test
