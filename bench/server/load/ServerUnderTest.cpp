#include "ServerUnderTest.h"

#include <regex>
#include <stdexcept>

namespace roulette::server::load {

ServerUnderTest::ServerUnderTest(std::filesystem::path program, std::filesystem::path database,
                                 GameClock timing, std::int64_t signupGrant, int port)
    : program_(std::move(program)),
      database_(std::move(database)),
      timing_(timing),
      signupGrant_(signupGrant),
      listenPort_(port) {
    start();
}

void ServerUnderTest::start() {
    process_.reset();
    std::filesystem::path log = database_.parent_path() / (database_.stem().string() + "-stderr-" +
                                                           std::to_string(++starts_) + ".log");
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{program_.string(), "--listen",
                                 "127.0.0.1:" + std::to_string(listenPort_), "--db",
                                 database_.string(), "--argon2-cost", "minimum", "--signup-grant",
                                 std::to_string(signupGrant_), "--betting-seconds",
                                 std::to_string(timing_.bettingSeconds), "--game-seconds",
                                 std::to_string(timing_.gameSeconds), "--close-seconds",
                                 std::to_string(timing_.closeSeconds)},
        log);
    auto ready =
        process_->waitForLine(std::regex(R"(ready on [0-9.]+:(\d+))"), std::chrono::seconds(30));
    if (!ready) {
        throw std::runtime_error(program_.string() + " did not get ready; see " + log.string());
    }
    port_ = std::stoi((*ready)[1]);
}

std::optional<double> ServerUnderTest::settlementMs(std::int64_t gameId, std::size_t& bets,
                                                    std::chrono::milliseconds wait) {
    auto line = process_->waitForLine(
        std::regex("settled game " + std::to_string(gameId) + R"(: (\d+) bets in ([0-9.]+) ms)"),
        wait);
    if (!line) {
        return std::nullopt;
    }
    bets = std::stoul((*line)[1]);
    return std::stod((*line)[2]);
}

}  // namespace roulette::server::load
