#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "EventLoops.h"
#include "GameClock.h"
#include "LoadConnection.h"
#include "LoadResult.h"
#include "RouletteRequests.h"

namespace roulette::server::load {

enum class Hostility { None, Slowloris, SlowBody, Idle };

struct HoldReport {
    std::size_t connected = 0;       // hostile connections that the server let in
    std::size_t closedByServer = 0;  // of those, closed by the server while held
};

// The players of the benchmark: every connection comes from a loopback address of its own,
// as players on their own machines would, so that a cap per address does not bend the figures.
class PlayerLoad {
  public:
    PlayerLoad(tcp::endpoint server, int threads, Millis timeout);

    void retarget(tcp::endpoint server) { server_ = server; }
    tcp::endpoint target() const { return server_; }
    const RouletteRequests& requests() const { return requests_; }

    // Registers and logs in count players; throws when one cannot be enrolled.
    std::vector<Account> enrol(std::size_t count, const std::string& prefix,
                               std::size_t connections, double& seconds);
    // Opens every connection, then each sends requests[c % size] again and again for the given
    // time.
    LoadResult closedLoop(const std::vector<std::string>& requests, std::size_t connections,
                          double seconds, int block);
    // Bets at a fixed offered rate, spread evenly over the connections, each connection taking
    // turns among its share of the accounts; every account bets once per game at most.
    LoadResult openBets(const std::vector<Account>& accounts, std::size_t connections,
                        double perSecond, double seconds, GameClock clock);
    // Every account bets once in the given game, from connections that send as fast as replied.
    LoadResult placeBets(const std::vector<Account>& accounts, std::size_t connections,
                         std::int64_t gameId);
    // Every player reads the game once per interval; with idle connections held beside them.
    LoadResult poll(const std::vector<Account>& players, Millis interval, double seconds,
                    std::size_t idle, std::size_t& idleConnected, std::size_t& idleOpenAfter);
    // A new player's read on a new connection, ten times a second, while hostile connections
    // are held.
    LoadResult probe(const Account& player, Hostility hostility, std::size_t hostile,
                     double seconds, HoldReport& held);
    // One request on a connection of its own.
    HttpReply once(const std::string& request, Millis timeout);

  private:
    std::unique_ptr<LoadConnection> connection(std::size_t loop, int block, std::size_t index);
    asio::awaitable<void> enrolOne(LoadConnection* connection, Account* account,
                                   std::string userName, std::size_t index, std::string* error);
    asio::awaitable<void> connectOnly(LoadConnection* connection, Millis timeout);
    asio::awaitable<void> loopRequests(LoadConnection* connection, const std::string* request,
                                       Clock::time_point end, LoadResult* result);
    asio::awaitable<void> offerBets(LoadConnection* connection,
                                    std::vector<const Account*> accounts, std::vector<int> seats,
                                    double perSecond, std::size_t first, std::size_t stride,
                                    Clock::time_point start, Clock::time_point end, GameClock clock,
                                    LoadResult* result);
    asio::awaitable<void> betEach(LoadConnection* connection, std::vector<const Account*> accounts,
                                  std::vector<int> seats, std::int64_t gameId, LoadResult* result);
    asio::awaitable<void> pollReads(LoadConnection* connection, std::string request,
                                    Clock::time_point first, Millis interval, Clock::time_point end,
                                    LoadResult* result);
    asio::awaitable<void> openOnly(LoadConnection* connection, std::size_t* connected);
    asio::awaitable<void> hold(LoadConnection* connection, Hostility hostility,
                               Clock::time_point release,
                               const std::atomic<std::size_t>* probesLeft, HoldReport* held);
    asio::awaitable<void> probeOnce(LoadConnection* connection, const std::string* request,
                                    Clock::time_point at, std::atomic<std::size_t>* probesLeft,
                                    LoadResult* result);
    void record(LoadResult& result, const HttpReply& reply, double milliseconds) const;
    // The reply's latency and, in the result's book, what became of the account's bet.
    void recordBet(LoadResult& result, const Account& account, std::int64_t gameId,
                   const HttpReply& reply, double milliseconds) const;

    tcp::endpoint server_;
    EventLoops loops_;
    Millis timeout_;
    RouletteRequests requests_;
};

}  // namespace roulette::server::load
