#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <latch>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "server/balancer/NginxBalancer.h"
#include "server/balancer/ShippedUnit.h"
#include "server/support/BetForm.h"
#include "server/support/LedgerAudit.h"
#include "server/support/LoopbackClient.h"
#include "server/support/TestStore.h"
#include "server/support/TlsLoopbackClient.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::test {
namespace {

constexpr int kInstances = 3;
constexpr std::size_t kKilled = 1;
// One thread and one keep-alive TLS connection each, from a loopback address of its own.
constexpr int kPlayers = 24;
// The kill comes once this many requests were answered OK; the burst goes on on the survivors
// until as many again were and three games more began.
constexpr int kAcceptedBeforeKill = 400;
constexpr int kAcceptedAfterKill = 400;
// Bounds the whole burst however slow the machine: the checks after it say what was missing.
constexpr auto kBurstLimit = std::chrono::seconds(120);
// Games of four seconds on the real clock, taking bets for three of them, drawn with one second
// left.
const std::vector<std::string> kTiming{"--betting-seconds", "3", "--game-seconds", "4",
                                       "--close-seconds",   "1"};

// A transfer whose OK reply came back: sender, receiver, chips.
using Transfer = std::tuple<std::string, std::string, int>;

bool isOk(const std::optional<nlohmann::json>& reply) {
    return reply && reply->is_object() && reply->value("Status", "") == "OK";
}

// One player on a keep-alive connection of its own to the balancer.
class BalancedPlayer {
  public:
    BalancedPlayer(int port, const std::filesystem::path& caFile, std::string name,
                   const std::string& from = "127.0.0.1")
        : client_(port, caFile, from), name_(std::move(name)) {}

    const std::string& pid() const { return pid_; }
    const std::string& cookie() const { return cookie_; }
    // The login's Set-Cookie as it came through the balancer.
    const std::string& setCookie() const { return setCookie_; }

    bool registered() {
        return isOk(post("roulette/registration.php",
                         {{"username", name_}, {"password", "Secret1"}, {"mobile", "9876543210"}}));
    }

    // The reply's message, or why there was none.
    std::string logIn(const std::string& name, const std::string& password) {
        auto reply = post("roulette/login.php", {{"username", name}, {"password", password}});
        if (!reply || !reply->is_object()) {
            return "no reply";
        }
        return reply->value("Msg", "");
    }

    bool join() {
        registered();
        auto result = client_.Post("/roulette/login.php",
                                   httplib::Params{{"username", name_}, {"password", "Secret1"}});
        if (!result || result->status != 200) {
            return false;
        }
        setCookie_ = result->get_header_value("Set-Cookie");
        cookie_ = setCookie_.substr(0, setCookie_.find(';'));
        auto reply = nlohmann::json::parse(result->body, nullptr, false);
        pid_ = reply.is_object() ? reply.value("pid", "") : "";
        return !pid_.empty() && !cookie_.empty();
    }

    // The reply, or nothing when none came: a 502 from the balancer, a dropped connection.
    std::optional<nlohmann::json> post(const std::string& path, const httplib::Params& fields) {
        httplib::Headers headers;
        if (!cookie_.empty()) {
            headers.emplace("Cookie", cookie_);
        }
        auto result = client_.Post(("/" + path).c_str(), headers, fields);
        if (!result || result->status != 200) {
            return std::nullopt;
        }
        auto reply = nlohmann::json::parse(result->body, nullptr, false);
        return reply.is_discarded() ? std::nullopt : std::optional(reply);
    }

    std::optional<nlohmann::json> readGame() {
        return post("roulette/flashreader/roulette_read.php", {{"run", "true"}, {"userid", pid_}});
    }
    std::optional<nlohmann::json> take(const std::string& game) {
        return post("roulette/flashreader/roulette_take.php",
                    {{"run", "true"}, {"userid", pid_}, {"gameid", game}});
    }

  private:
    TlsLoopbackClient client_;
    std::string name_;
    std::string pid_;
    std::string cookie_;
    std::string setCookie_;
};

std::int64_t gameOf(const nlohmann::json& data, const char* field) {
    return std::stoll(data.value(field, "0"));
}

// What the players were told, to be held against the store afterwards.
struct Answers {
    std::mutex mutex;
    std::multiset<Transfer> transfers;
    std::set<std::pair<std::string, std::int64_t>> bets;
    std::atomic<int> accepted{0};
    std::atomic<std::int64_t> latestGame{0};
};

class BalancedInstances : public OnEveryStore {
  protected:
    void SetUp() override {
        sharedStore_ = std::make_unique<TestStore>(store());
        store_ = sharedStore_->location();
        tls_ = NginxBalancer::makeCertificate(directory_.path() / "tls");
    }
    void TearDown() override {
        balancer_.reset();
        instances_.clear();
        sharedStore_.reset();
    }

    // With the options that the shipped unit gives (the proxy to trust among them).
    std::unique_ptr<ServerProcess> startInstance(
        int port = 0, const std::filesystem::path& unit = ShippedUnit::templated()) {
        std::vector<std::string> arguments = ShippedUnit::serverArguments(unit);
        arguments.insert(arguments.end(), kTiming.begin(), kTiming.end());
        return std::make_unique<ServerProcess>(ROULETTE_SERVER_BINARY, arguments, store_, port);
    }

    void startBalancer() {
        auto nginx = NginxBalancer::find();
        ASSERT_TRUE(nginx) << "nginx (nginx-light, installed by scripts/setup) is needed";
        std::vector<int> ports;
        for (const auto& instance : instances_) {
            ports.push_back(instance->port());
        }
        balancer_ = std::make_unique<NginxBalancer>(
            NginxBalancer::Setup{.program = *nginx, .tls = tls_, .instancePorts = ports});
    }

    std::filesystem::path caFile() const { return tls_.certificate; }

    TempDir directory_;
    std::unique_ptr<TestStore> sharedStore_;
    std::string store_;
    NginxBalancer::Certificate tls_;
    std::vector<std::unique_ptr<ServerProcess>> instances_;
    std::unique_ptr<NginxBalancer> balancer_;
};

// A player's part of the burst: reads the game, takes a held win, bets once a game while bets
// are taken, and hands chips to another player, again and again until told to stop.
void play(BalancedPlayer& me, const std::vector<std::string>& pids, std::size_t self,
          const std::atomic<bool>& stop, Answers& answers) {
    std::mt19937 random(77u + static_cast<unsigned>(self));
    const auto& slots = SlotCatalogue::wireSlots();
    std::set<std::int64_t> betGames;
    while (!stop) {
        auto data = me.readGame();
        if (!data || !data->is_object() || !data->contains("gameid")) {
            continue;
        }
        std::int64_t game = gameOf(*data, "gameid");
        std::int64_t seen = answers.latestGame;
        while (game > seen && !answers.latestGame.compare_exchange_weak(seen, game)) {
        }
        if (data->value("take", 0) == 1 && isOk(me.take(data->value("prev_gameid", "")))) {
            ++answers.accepted;
        }
        if (data->value("roulette_timer", 0) > 1 && betGames.insert(game).second) {
            const std::string& slot = slots[random() % slots.size()].key;
            auto reply =
                me.post("roulette/flashreader/roulette_write.php",
                        BetForm::fields(me.pid(), game, {{slot, 5 * (1 + random() % 10)}}));
            if (isOk(reply)) {
                ++answers.accepted;
                std::lock_guard lock(answers.mutex);
                answers.bets.emplace(me.pid(), game);
            }
        }
        const std::string& receiver = pids[(self + 1 + random() % (pids.size() - 1)) % pids.size()];
        int points = 1 + static_cast<int>(random() % 20);
        auto reply = me.post(
            "roulette/transfer_chips.php",
            {{"sender", me.pid()}, {"receiver", receiver}, {"points", std::to_string(points)}});
        if (isOk(reply)) {
            ++answers.accepted;
            std::lock_guard lock(answers.mutex);
            answers.transfers.emplace(me.pid(), receiver, points);
        }
    }
}

// Every win is taken: the player reads until the game data no longer names a held win.
void takeEveryWin(BalancedPlayer& me) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        auto data = me.readGame();
        if (!data || !data->is_object()) {
            continue;
        }
        if (data->value("take", 0) != 1) {
            return;
        }
        me.take(data->value("prev_gameid", ""));
    }
    ADD_FAILURE() << me.pid() << " could not take its wins";
}

TEST_P(BalancedInstances, playersSpreadOverThreeInstancesLoseNothingWhenOneIsKilledAndRestarted) {
    for (int i = 0; i < kInstances; ++i) {
        instances_.push_back(startInstance());
    }
    startBalancer();
    const int port = balancer_->port();

    std::vector<std::unique_ptr<BalancedPlayer>> players;
    std::vector<std::string> pids;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<BalancedPlayer>(
            port, caFile(), "spread" + std::to_string(i), "127.0.3." + std::to_string(i + 1)));
        ASSERT_TRUE(players.back()->join()) << "player " << i << " could not sign in";
        pids.push_back(players.back()->pid());
        // The players came over TLS, as the balancer tells the instances.
        EXPECT_TRUE(players.back()->setCookie().ends_with("; Secure"))
            << players.back()->setCookie();
    }

    Answers answers;
    std::atomic<bool> stop{false};
    std::vector<std::thread> burst;
    for (int i = 0; i < kPlayers; ++i) {
        burst.emplace_back([&, i] {
            play(*players[static_cast<std::size_t>(i)], pids, static_cast<std::size_t>(i), stop,
                 answers);
        });
    }
    auto deadline = std::chrono::steady_clock::now() + kBurstLimit;
    auto waitFor = [&deadline](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    };
    bool beforeKill = waitFor([&] { return answers.accepted >= kAcceptedBeforeKill; });
    auto answeredBeforeKill = balancer_->answersByInstance();
    instances_[kKilled]->killHard();
    const std::int64_t gameAtKill = answers.latestGame;
    bool afterKill = waitFor([&] {
        return answers.accepted >= kAcceptedBeforeKill + kAcceptedAfterKill &&
               answers.latestGame >= gameAtKill + 3;
    });
    stop = true;
    for (auto& thread : burst) {
        thread.join();
    }
    EXPECT_TRUE(beforeKill) << answers.accepted << " answered OK before the kill";
    EXPECT_TRUE(afterKill) << answers.accepted << " answered OK in all";

    // The killed instance comes back on its port while the others settle the last games, and
    // knows the players' sessions.
    std::vector<std::pair<std::int64_t, std::int64_t>> reports = instances_[kKilled]->settlements();
    const int killedPort = instances_[kKilled]->port();
    instances_[kKilled] = startInstance(killedPort);
    auto chips = LoopbackClient(killedPort)
                     .Post("/roulette/refresh_chips.php", {{"Cookie", players[0]->cookie()}},
                           httplib::Params{{"username", players[0]->pid()}});
    ASSERT_TRUE(chips);
    EXPECT_EQ(nlohmann::json::parse(chips->body).value("Status", ""), "OK") << chips->body;

    // Once the games of the burst are all drawn and settled, every held win is taken.
    const std::int64_t lastGame = answers.latestGame;
    deadline = std::chrono::steady_clock::now() + kBurstLimit;
    EXPECT_TRUE(waitFor([&] {
        auto data = players[0]->readGame();
        return data && data->is_object() && gameOf(*data, "gameid") > lastGame;
    }));
    for (auto& player : players) {
        takeEveryWin(*player);
    }
    auto answeredInAll = balancer_->answersByInstance();
    std::cout << answers.accepted << " answered OK (" << answers.bets.size() << " bets, "
              << answers.transfers.size() << " transfers) in games " << gameAtKill - 1 << " to "
              << lastGame << ", " << balancer_->balancerFailures()
              << " answered 502 by the balancer" << std::endl;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        int instancePort = instances_[i]->port();
        EXPECT_GT(answeredBeforeKill[instancePort], 0) << "instance " << i << " had no players";
        if (i != kKilled) {
            EXPECT_GT(answeredInAll[instancePort], answeredBeforeKill[instancePort])
                << "instance " << i << " served nobody after the kill";
        }
    }
    balancer_.reset();
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        EXPECT_EQ(instances_[i]->stop(), 0) << "instance " << i;
        auto more = instances_[i]->settlements();
        reports.insert(reports.end(), more.begin(), more.end());
    }
    std::map<std::int64_t, std::vector<std::int64_t>> reportsOfGame;
    for (const auto& [game, bets] : reports) {
        reportsOfGame[game].push_back(bets);
    }

    LedgerAudit audit(store_);
    EXPECT_EQ(audit.integrity(), "ok");
    for (const std::string& problem : audit.problems()) {
        ADD_FAILURE() << problem;
    }
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bet_results WHERE win IS NULL"), 0);
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bet_results WHERE win > 0 AND taken_at IS NULL"),
              0);
    EXPECT_GT(audit.scalar("SELECT COUNT(*) FROM ledger WHERE kind = 'win'"), 0);

    // Each game that held bets was settled once, by one instance, whole. The killed instance
    // may have died between a settlement's commit and its line: one game may go unreported.
    std::int64_t gamesWithBets = audit.scalar("SELECT COUNT(DISTINCT game_id) FROM bets");
    EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM settled_games WHERE game_id IN "
                           "(SELECT game_id FROM bets)"),
              gamesWithBets);
    EXPECT_GE(gamesWithBets, 2) << "games with bets after the kill";
    EXPECT_GE(static_cast<std::int64_t>(reportsOfGame.size()), gamesWithBets - 1);
    for (const auto& [game, reports] : reportsOfGame) {
        EXPECT_EQ(reports.size(), 1u) << "game " << game << " was settled more than once";
        EXPECT_EQ(reports.front(),
                  audit.scalar("SELECT COUNT(*) FROM bets WHERE game_id = " + std::to_string(game)))
            << "game " << game;
    }

    // Every OK meant durable, whichever instance gave it, the killed one included.
    std::map<Transfer, int> transfersAnswered;
    for (const Transfer& transfer : answers.transfers) {
        ++transfersAnswered[transfer];
    }
    for (const auto& [transfer, count] : transfersAnswered) {
        const auto& [sender, receiver, points] = transfer;
        EXPECT_GE(audit.scalar("SELECT COUNT(*) FROM ledger l JOIN players p ON p.uid = l.uid "
                               "WHERE p.pid = '" +
                               sender + "' AND l.kind = 'transfer' AND l.amount = -" +
                               std::to_string(points) + " AND l.counterparty = '" + receiver + "'"),
                  count)
            << sender << " to " << receiver << ": " << points;
    }
    for (const auto& [pid, game] : answers.bets) {
        EXPECT_EQ(audit.scalar("SELECT COUNT(*) FROM bets b JOIN players p ON p.uid = b.uid "
                               "WHERE p.pid = '" +
                               pid + "' AND b.game_id = " + std::to_string(game)),
                  1)
            << pid << " in game " << game;
    }
    EXPECT_GT(answers.bets.size(), 0u);
}

// Players behind the balancer, each from a loopback address of its own: the instances count
// their logins per player's address, not per the balancer's.
TEST_P(BalancedInstances, throttleLoginsByThePlayersAddressNotTheBalancers) {
    // Above the 20 tries in flight that one address may have before its logins wait.
    constexpr int kCrowd = 64;
    for (int i = 0; i < 2; ++i) {
        instances_.push_back(startInstance());
    }
    startBalancer();
    const int port = balancer_->port();
    std::vector<std::unique_ptr<BalancedPlayer>> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        crowd.push_back(std::make_unique<BalancedPlayer>(
            port, caFile(), "crowd" + std::to_string(i), "127.0.1." + std::to_string(i + 1)));
        ASSERT_TRUE(crowd.back()->registered()) << "player " << i;
    }
    auto allLogInAtOnce = [&] {
        std::vector<std::string> answers(kCrowd);
        std::latch start(kCrowd);
        std::vector<std::thread> logins;
        for (int i = 0; i < kCrowd; ++i) {
            logins.emplace_back([&, i] {
                start.arrive_and_wait();
                answers[static_cast<std::size_t>(i)] = crowd[static_cast<std::size_t>(i)]->logIn(
                    "crowd" + std::to_string(i), "Secret1");
            });
        }
        for (auto& login : logins) {
            login.join();
        }
        return answers;
    };
    for (const std::string& answer : allLogInAtOnce()) {
        EXPECT_EQ(answer, "Login successful.");
    }

    // Wrong passwords from one address, a different name each time, until that address waits.
    BalancedPlayer guesser(port, caFile(), "guesser", "127.0.2.1");
    std::string refusal;
    for (int guess = 0; guess < 2 * kCrowd && refusal.empty(); ++guess) {
        std::string answer = guesser.logIn("crowd" + std::to_string(guess % kCrowd),
                                           "Wrong" + std::to_string(guess));
        if (answer.starts_with("Too many failed logins")) {
            refusal = answer;
        } else {
            EXPECT_EQ(answer, "Invalid username or password.") << "guess " << guess;
        }
    }
    EXPECT_FALSE(refusal.empty()) << "the guessing address was never held back";
    for (const std::string& answer : allLogInAtOnce()) {
        EXPECT_EQ(answer, "Login successful.");
    }
}

// One server as the single unit starts it, behind the balancer: one address's wrong passwords
// do not hold back a player from another.
TEST_P(BalancedInstances, singleUnitBehindTheBalancerThrottlesLoginsByThePlayersAddress) {
    instances_.push_back(startInstance(0, ShippedUnit::single()));
    startBalancer();
    const int port = balancer_->port();
    BalancedPlayer player(port, caFile(), "single", "127.0.4.1");
    ASSERT_TRUE(player.registered());
    BalancedPlayer guesser(port, caFile(), "guesser", "127.0.4.2");
    std::string refusal;
    for (int guess = 0; guess < 40 && refusal.empty(); ++guess) {
        std::string answer = guesser.logIn("single", "Wrong" + std::to_string(guess));
        if (answer.starts_with("Too many failed logins")) {
            refusal = answer;
        }
    }
    EXPECT_FALSE(refusal.empty()) << "the guessing address was never held back";
    EXPECT_EQ(player.logIn("single", "Secret1"), "Login successful.");
}

INSTANTIATE_TEST_SUITE_P(Stores, BalancedInstances, everyStore(), NamedByStore());

}  // namespace
}  // namespace roulette::server::test
