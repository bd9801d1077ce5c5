#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/core/RouletteServer.h"
#include "server/support/ManualClock.h"
#include "support/TempDir.h"

namespace roulette::server::bench {

struct SeededPlayer {
    std::int64_t uid;
    std::string pid;
    std::string cookie;
};

// A server core on a virtual clock, listening on a free loopback port, with players written
// straight into its database (one transaction, no password hashing) so that setting up
// thousands of them takes moments. Its store is a new SQLite file unless given a location.
class BenchServer {
  public:
    explicit BenchServer(const std::string& location = "");
    ~BenchServer();

    RouletteServer& server() { return *server_; }
    int port() const { return port_; }
    std::int64_t game() const { return game_; }
    // Moves the clock to the given seconds left on the countdown of the current game.
    void atSecondsLeft(double seconds);
    void nextGame();
    std::vector<SeededPlayer> seedPlayers(int count, std::int64_t balance);

  private:
    TempDir directory_;
    test::ManualClock clock_;
    std::unique_ptr<RouletteServer> server_;
    int port_ = 0;
    std::int64_t game_ = 0;
    int seeded_ = 0;
};

}  // namespace roulette::server::bench
