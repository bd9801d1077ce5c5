#pragma once

#include <memory>
#include <thread>

#include "server/core/Clock.h"
#include "server/core/DrawCache.h"
#include "server/core/FairDraw.h"
#include "server/core/GameSchedule.h"
#include "server/core/ServerConfig.h"
#include "server/db/Database.h"
#include "server/http/Endpoints.h"
#include "server/http/HttpFrontEnd.h"
#include "server/security/PurchaseVerifier.h"
#include "server/security/SandboxSigner.h"
#include "server/service/AccountService.h"
#include "server/service/BankService.h"
#include "server/service/GameService.h"
#include "server/service/Settler.h"
#include "server/service/StoreService.h"

namespace roulette::server {

// The whole game server on one store, driven by the clock it is given.
class RouletteServer {
  public:
    // Opens (and creates or migrates) the database. Throws when the database's game timing
    // differs from the configured one, or on a malformed store key.
    RouletteServer(ServerConfig config, const Clock& clock);
    ~RouletteServer();
    RouletteServer(const RouletteServer&) = delete;
    RouletteServer& operator=(const RouletteServer&) = delete;

    // Binds and serves on a thread of its own; returns the port.
    int start();
    void stop();

    // The sandbox signer of --sandbox-store-key, or none. Throws std::invalid_argument when the
    // key file is refused or --store-key is not its public key.
    static std::unique_ptr<SandboxSigner> sandboxSigner(const ServerConfig& config);

    const ServerConfig& config() const { return config_; }
    const GameSchedule& schedule() const { return schedule_; }
    const FairDraw& draw() const { return *draw_; }
    Database& database() { return *database_; }
    GameService& games() { return *games_; }
    Settler& settler() { return *settler_; }

  private:
    static std::unique_ptr<FairDraw> sharedDraw(Database& database, const GameTiming& timing);
    static std::size_t readConnections(const ServerConfig& config);
    static std::string storeKey(const ServerConfig& config, const SandboxSigner* signer);

    ServerConfig config_;
    const Clock& clock_;
    GameSchedule schedule_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<FairDraw> draw_;
    std::unique_ptr<DrawCache> draws_;
    std::unique_ptr<Settler> settler_;
    std::unique_ptr<SandboxSigner> signer_;
    PurchaseVerifier verifier_;
    std::unique_ptr<AccountService> accounts_;
    std::unique_ptr<GameService> games_;
    std::unique_ptr<BankService> bank_;
    std::unique_ptr<StoreService> store_;
    std::unique_ptr<Endpoints> endpoints_;
    std::unique_ptr<HttpFrontEnd> http_;
    std::thread serving_;
};

}  // namespace roulette::server
