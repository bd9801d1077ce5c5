#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BetBook.h"
#include "LoadConnection.h"
#include "LoadResult.h"
#include "ReportTable.h"
#include "RouletteRequests.h"
#include "WrkRun.h"
#include "server/balancer/NginxBalancer.h"

namespace roulette::server::load {

class PlayerLoad;

// Game reads and bets against one server on a SQLite file of its own, then against 1, 2 and 4
// instances on one shared store behind nginx with the shipped balancer site: for each count a
// fresh database, so that no row sees another's players.
class InstancesBench {
  public:
    struct Sizes {
        int readConnections = 50;
        double readSeconds = 5;
        int betConnections = 50;
        std::size_t bettors = 5'000;  // per configuration, each betting once
        std::vector<int> instanceCounts{1, 2, 4};

        static Sizes quick() { return {50, 2, 50, 500, {1, 2, 4}}; }
    };
    struct Setup {
        std::filesystem::path serverProgram;
        std::filesystem::path nginxProgram;
        std::filesystem::path directory;
        // The PostgreSQL server on which each row's database is made (a URI); empty: each row
        // has a SQLite file in the directory.
        std::string postgresServer;
        // The shared store as the output names it.
        std::string storeName;
        // Why the rows with instances cannot run; empty: they run.
        std::string skipInstances;
        // Leaves each row's PostgreSQL database on its server.
        bool keepDatabases = false;
        Sizes sizes;
        int clientThreads = 4;
    };

    explicit InstancesBench(Setup setup);

    ReportTable run();

  private:
    struct Figures {
        LoadResult reads;
        LoadResult bets;
        std::optional<WrkFigures> wrkReads;  // one player's reads by wrk, over TLS when balanced
    };

    // Enrols new players on the load's target, then measures them against measured; wrk reads
    // from base (http://HOST:PORT or https://...).
    Figures measure(PlayerLoad& load, tcp::endpoint measured, const std::string& base,
                    const std::string& prefix, const std::string& name);
    void addRows(const std::string& name, const Figures& figures);
    void addWrkRow(const std::string& name, const Figures& figures);
    // Where the next count's instances keep their data: a new, empty store.
    std::string freshStore();
    std::string storeSettings();
    Figures measureInstances(int count, const test::NginxBalancer::Certificate& tls,
                             const std::string& name);
    void audit(const std::string& store, const BetBook& book, const std::string& name);

    Setup setup_;
    ReportTable table_;
    std::optional<Figures> single_;
    int stores_ = 0;
};

}  // namespace roulette::server::load
