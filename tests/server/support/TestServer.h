#pragma once

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/core/RouletteServer.h"
#include "server/support/ManualClock.h"
#include "server/support/TestPlayer.h"
#include "server/support/TestStore.h"

namespace roulette::server::test {

// The server core in this process on a virtual clock, on a fresh store of its own (an SQLite
// file unless told), listening on a free loopback port.
class TestServer {
  public:
    using Tweak = std::function<void(ServerConfig&)>;

    static constexpr std::int64_t kStartMs = 1'700'000'000'000;

    explicit TestServer(StoreKind store = StoreKind::Sqlite, const Tweak& tweak = nullptr);
    explicit TestServer(const Tweak& tweak) : TestServer(StoreKind::Sqlite, tweak) {}
    ~TestServer();

    ManualClock& clock() { return clock_; }
    RouletteServer& server() { return *server_; }
    const GameSchedule& schedule() { return server_->schedule(); }
    int port() const { return port_; }
    // What --db takes for its store; other servers may open it too.
    const std::string& location() const { return store_.location(); }
    StoreKind storeKind() const { return store_.kind(); }

    // Sets the clock so that the game's countdown shows secondsLeft.
    void moveTo(std::int64_t gameId, double secondsLeft);
    std::int64_t currentGame();

    // POSTs the form under the base path and parses the JSON reply.
    nlohmann::json post(const std::string& path, const httplib::Params& fields,
                        const std::string& cookie = "") const;
    httplib::Result rawPost(const std::string& path, const std::string& body,
                            const std::string& cookie = "") const;

    TestPlayer registerAndLogin(const std::string& userName,
                                const std::string& password = "Secret1");
    // Another session of a registered player.
    TestPlayer logIn(const std::string& userName, const std::string& password = "Secret1");

    // The same requests to any server on this machine's port: the registration's reply, and a
    // login that must be accepted.
    static nlohmann::json registerOn(int port, const std::string& userName,
                                     const std::string& password = "Secret1");
    static TestPlayer logInOn(int port, const std::string& userName,
                              const std::string& password = "Secret1");

  private:
    TestStore store_;
    ManualClock clock_{kStartMs};
    std::unique_ptr<RouletteServer> server_;
    int port_ = 0;
};

}  // namespace roulette::server::test
