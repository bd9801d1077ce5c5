/*
 * Runs the server program as a child process and learns its state from the lines it prints.
 * Construction ends in start(), so an object exists only once its server has reported ready. A
 * later start() launches a new process with the same store and options, and settlementMs() then
 * reads from that one.
 */
#include "ServerUnderTest.h"

#include <regex>
#include <stdexcept>

namespace roulette::server::load {

// For runs/a.db the logs go to runs, as a-stderr-1.log and so on.
ServerUnderTest::ServerUnderTest(std::filesystem::path program, std::filesystem::path database,
                                 GameClock timing, std::int64_t signupGrant, int port)
    : ServerUnderTest(std::move(program), database.string(), database.parent_path(),
                      database.stem().string(), timing, signupGrant, port) {
}

ServerUnderTest::ServerUnderTest(std::filesystem::path program, std::string store,
                                 std::filesystem::path logDirectory, std::string name,
                                 GameClock timing, std::int64_t signupGrant, int port)
    : program_(std::move(program)),
      store_(std::move(store)),
      logDirectory_(std::move(logDirectory)),
      name_(std::move(name)),
      timing_(timing),
      signupGrant_(signupGrant),
      listenPort_(port) {
    start();
}

void ServerUnderTest::start() {
    // Dropped first, since the assignment below would build the new process while the old object
    // still existed.
    process_.reset();
    std::filesystem::path log =
        logDirectory_ / (name_ + "-stderr-" + std::to_string(++starts_) + ".log");
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            program_.string(), "--listen", "127.0.0.1:" + std::to_string(listenPort_), "--db",
            store_, "--argon2-cost", "minimum", "--signup-grant", std::to_string(signupGrant_),
            "--signups-per-hour", "0", "--signups-per-day", "0", "--betting-seconds",
            std::to_string(timing_.bettingSeconds), "--game-seconds",
            std::to_string(timing_.gameSeconds), "--close-seconds",
            std::to_string(timing_.closeSeconds)},
        log);
    // The port comes from the ready line because listenPort_ may be 0; port() can then change with
    // a restart.
    auto ready =
        process_->waitForLine(std::regex(R"(ready on [0-9.]+:(\d+))"), std::chrono::seconds(30));
    if (!ready) {
        throw std::runtime_error(program_.string() + " did not get ready; see " + log.string());
    }
    port_ = std::stoi((*ready)[1]);
}

std::optional<double> ServerUnderTest::settlementMs(std::int64_t gameId, std::size_t& bets,
                                                    std::chrono::milliseconds wait) {
    // The colon after the id keeps game 12 from matching the line of game 123.
    auto line = process_->waitForLine(
        std::regex("settled game " + std::to_string(gameId) + R"(: (\d+) bets in ([0-9.]+) ms)"),
        wait);
    // On a timeout bets keeps its old value.
    if (!line) {
        return std::nullopt;
    }
    // "settled game 7: 120 bets in 3.5 ms" sets bets to 120 and returns 3.5.
    bets = std::stoul((*line)[1]);
    return std::stod((*line)[2]);
}

}  // namespace roulette::server::load
