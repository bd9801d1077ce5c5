#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "GameClock.h"

namespace roulette::server::load {

// The real roulette-server on a database of the run's own, on the given loopback port (0: a
// free one).
class ServerUnderTest {
  public:
    ServerUnderTest(std::filesystem::path program, std::filesystem::path database, GameClock timing,
                    std::int64_t signupGrant, int port = 0);
    // On any store that --db takes (a file, a PostgreSQL URI), its logs named after name.
    ServerUnderTest(std::filesystem::path program, std::string store,
                    std::filesystem::path logDirectory, std::string name, GameClock timing,
                    std::int64_t signupGrant, int port = 0);

    // (Re)starts the server on the same database; throws when it does not get ready.
    void start();
    void kill9() {
        process_->kill(9);
        process_->stop();
    }
    int stop() { return process_->stop(); }
    int port() const { return port_; }
    const GameClock& timing() const { return timing_; }
    std::filesystem::path database() const { return store_; }
    // The time that the server printed for settling a game, once it has.
    std::optional<double> settlementMs(std::int64_t gameId, std::size_t& bets,
                                       std::chrono::milliseconds wait);

  private:
    std::filesystem::path program_;
    std::string store_;
    std::filesystem::path logDirectory_;
    std::string name_;
    GameClock timing_;
    std::int64_t signupGrant_;
    int listenPort_;
    int port_ = 0;
    int starts_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace roulette::server::load
