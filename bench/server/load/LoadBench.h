#pragma once

#include <filesystem>
#include <optional>

#include "BetBook.h"
#include "LoadSizes.h"
#include "ReportTable.h"
#include "RouletteRequests.h"

namespace roulette::server::load {

class PlayerLoad;
class ServerUnderTest;

// Runs the real server, nginx and the players on loopback and fills the table of figures.
class LoadBench {
  public:
    LoadBench(std::filesystem::path serverProgram, std::filesystem::path directory, LoadSizes sizes,
              int clientThreads);

    ReportTable run();

  private:
    void readRows(PlayerLoad& load, const std::vector<Account>& players,
                  const std::string& readReply);
    void betRow(PlayerLoad& load, const std::vector<Account>& players, ServerUnderTest& server);
    void idleRow(PlayerLoad& load, const std::vector<Account>& players);
    void hostileRows(PlayerLoad& load, const Account& player);
    void killRow(PlayerLoad& load, const std::vector<Account>& players, ServerUnderTest& server);
    void drawRows(double writesPerSecond);
    void audit(const ServerUnderTest& server, const BetBook& book);

    std::filesystem::path serverProgram_;
    std::filesystem::path directory_;
    LoadSizes sizes_;
    int clientThreads_;
    ReportTable table_;
    double syncsPerSecond_ = 0;
    BetBook book_;
};

}  // namespace roulette::server::load
