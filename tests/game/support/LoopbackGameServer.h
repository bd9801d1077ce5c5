#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace roulette::server::test {
class TestServer;
}  // namespace roulette::server::test

namespace roulette::test {

// The real game server core in this process on a loopback port, its clock set by the test.
// Only plain types cross this header: the client's tests see none of the server's headers.
class LoopbackGameServer {
  public:
    LoopbackGameServer();
    ~LoopbackGameServer();

    std::string baseAddress() const;
    // Puts the clock into the next game with secondsLeft on its countdown; elapsed time counts
    // from there.
    void startNextGameAt(double secondsLeft);
    // The server's clock follows the client's virtual clock.
    void setElapsed(double elapsedMs);
    std::int64_t currentGame() const;

    void registerPlayer(const std::string& userName, const std::string& password);
    // The balance the server holds, and how many chips the ledger says the player has.
    std::int64_t balanceOf(const std::string& userName) const;
    std::int64_t ledgerSumOf(const std::string& userName) const;
    std::vector<std::string> auditProblems() const;

  private:
    std::unique_ptr<server::test::TestServer> server_;
    std::int64_t startMs_;
};

}  // namespace roulette::test
