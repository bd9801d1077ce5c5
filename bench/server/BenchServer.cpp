/*
 * Runs a RouletteServer inside the benchmark process, on a clock that the benchmark sets by hand.
 * The constructor starts the server and picks the game after the one current at the start time;
 * atSecondsLeft then places the clock relative to that game's countdown end. Seeded players come
 * with a session cookie, so their requests need no login.
 */
#include "BenchServer.h"

#include <stdlib.h>

#include <cmath>
#include <stdexcept>

#include "server/data/Ledger.h"
#include "server/data/PlayerTable.h"
#include "server/data/SessionTable.h"
#include "server/security/SessionToken.h"
#include "server/service/AccountService.h"

namespace roulette::server::bench {

namespace {

constexpr std::int64_t kStartMs = 1'700'000'000'000;

}  // namespace

BenchServer::BenchServer(const std::string& location) : clock_(kStartMs) {
    ServerConfig config;
    config.port = 0;
    // Without a location the database goes into the temporary directory, which is declared before
    // the server and so outlives it.
    config.databasePath = location.empty() ? (directory_.path() / "bench.db").string() : location;
    config.passwordCost = PasswordCost::minimum();
    config.threads = 64;
    // Every player of the benchmark signs up from 127.0.0.1.
    config.signupsPerHour = 0;
    config.signupsPerDay = 0;
    server_ = std::make_unique<RouletteServer>(config, clock_);
    port_ = server_->start();
    // game_ has to be set before atSecondsLeft, which reads it.
    game_ = server_->schedule().currentGame(kStartMs) + 1;
    atSecondsLeft(70);
}

BenchServer::~BenchServer() {
    server_.reset();
}

void BenchServer::atSecondsLeft(double seconds) {
    // For 70 seconds left the clock is set 70,000 ms before the countdown ends.
    clock_.set(server_->schedule().countdownEnd(game_) - std::llround(seconds * 1000));
}

void BenchServer::nextGame() {
    ++game_;
    atSecondsLeft(70);
}

std::vector<SeededPlayer> BenchServer::seedPlayers(int count, std::int64_t balance) {
    std::vector<SeededPlayer> players;
    std::int64_t now = clock_.nowMillis();
    server_->database().write([&](Connection& connection) {
        for (int i = 0; i < count; ++i) {
            // seeded_ runs on across calls, so names never repeat within one bench.
            auto player = PlayerTable::insert(connection, "bench" + std::to_string(seeded_++),
                                              "unused", "9876543210", now);
            Ledger::post(connection, player->uid, Ledger::kSignup, balance, Ledger::kHouse, "",
                         now);
            std::string token = SessionToken::generate();
            // The table gets the token's hash; the token itself goes only into the cookie.
            SessionTable::insert(connection, SessionToken::hashOf(token), player->uid, now,
                                 now + 3600 * 1000);
            players.push_back({player->uid, player->pid,
                               std::string(AccountService::kSessionCookie) + "=" + token});
        }
    });
    return players;
}

}  // namespace roulette::server::bench
