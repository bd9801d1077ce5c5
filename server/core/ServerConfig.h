#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "server/core/GameTiming.h"
#include "server/core/ServerLog.h"
#include "server/core/SettledGame.h"
#include "server/http/HttpLimits.h"
#include "server/http/TrustedProxies.h"
#include "server/http/WebRoot.h"
#include "server/security/PasswordCost.h"

namespace roulette::server {

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8765;               // 0 picks a free port
    std::string databasePath;      // an SQLite file, or a PostgreSQL URI: see Store::at
    std::string databasePassword;  // PostgreSQL's, given apart from the URI; never logged
    std::string basePath = "/";
    // The browser client's files, served under the base path; empty: none.
    std::string webRoot;
    std::size_t webRootMaxBytes = WebRoot::kDefaultMaxBytes;
    std::string appVersion = "1.0.9";
    std::int64_t signupGrant = 5000;
    // New accounts from one address (or IPv6 /64) in any hour and any day; 0: no limit.
    int signupsPerHour = 3;
    int signupsPerDay = 10;
    std::string storeKeyBase64;  // empty: purchases are refused
    // A PEM RSA private key file: the server then signs purchases itself, for a sandbox only.
    std::string sandboxStoreKeyFile;
    GameTiming timing;
    PasswordCost passwordCost = PasswordCost::interactive();
    // Endpoint workers; a request holds one only while its endpoint runs. A bet holds its worker
    // until the writer commits, so the workers bound the writer's batch: 32 let 50 connections'
    // bets commit together (16 took a third fewer bets a second). Game reads need none.
    int threads = 32;
    std::int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
    std::size_t maxBodyBytes = 64 * 1024;
    SettlementObserver onSettled;  // told of each settled game that held bets
    HttpLimits http;
    // Balancers whose X-Real-IP or X-Forwarded-For names the player's address.
    TrustedProxies trustedProxies;
    std::shared_ptr<const ServerLog> log = std::make_shared<ServerLog>(std::cerr);
};

}  // namespace roulette::server
