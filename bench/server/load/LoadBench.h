#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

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
              int clientThreads, int firstPort = 0, std::set<std::string> only = {});

    ReportTable run();

  private:
    void readRows(PlayerLoad& load, const std::vector<Account>& players,
                  const std::string& readReply);
    void betRow(PlayerLoad& load, const std::vector<Account>& players, ServerUnderTest& server);
    void idleRow(PlayerLoad& load, const std::vector<Account>& players);
    void hostileRows(PlayerLoad& load, const Account& player);
    void killRow(PlayerLoad& load, const std::vector<Account>& players, ServerUnderTest& server);
    void drawRows(double writesPerSecond);
    // Whether the row group is to run: every one unless some were chosen.
    bool wanted(const std::string& rows) const { return only_.empty() || only_.contains(rows); }
    int portFor(int offset) const { return firstPort_ > 0 ? firstPort_ + offset : 0; }
    void audit(const ServerUnderTest& server, const BetBook& book);

    std::filesystem::path serverProgram_;
    std::filesystem::path directory_;
    LoadSizes sizes_;
    int clientThreads_;
    // The server, nginx and the second server listen on this port and the next two (0: free ones).
    int firstPort_;
    std::set<std::string> only_;
    ReportTable table_;
    double syncsPerSecond_ = 0;
    BetBook book_;
};

}  // namespace roulette::server::load
