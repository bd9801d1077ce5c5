#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace roulette {

// The real roulette-server program in a child process on a free loopback port or the port
// given, with the cheapest password cost, no limit on sign-ups and a database of its own in a
// fresh folder, or the store given as --db takes it, a file's path or a PostgreSQL URI (a server
// restarted on it finds what its predecessor wrote). The constructor waits for the ready line; what
// the server prints after it is kept. Stopped (SIGTERM) when destroyed, and killed with the test
// process if that dies first.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& serverBinary,
                           std::vector<std::string> extraArguments = {}, std::string database = {},
                           int port = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseAddress() const;

    // SIGTERM, and the exit status.
    int stop();
    void killHard();

    // The lines printed after the ready line so far; all of them once the server has ended.
    std::vector<std::string> lines() const;
    // Its "settled game N: K bets in X ms" lines so far, as game and bets, in the order printed;
    // throws at a line that starts so but reads otherwise.
    std::vector<std::pair<std::int64_t, std::int64_t>> settlements() const;

  private:
    void readOutput(std::FILE* stream);
    void endOutput();

    std::unique_ptr<TempDir> ownDirectory_;
    pid_t pid_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

}  // namespace roulette
