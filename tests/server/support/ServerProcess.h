#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace roulette::server::test {

// The real roulette-server binary in a child process; the constructor waits for its ready line.
// What it prints after that is kept. Should the thread that started it end without stopping
// it (a crashed test), the server is killed.
class ServerProcess {
  public:
    ServerProcess(const std::string& binary, const std::vector<std::string>& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    void killHard();
    // SIGTERM and the exit status.
    int terminate();

    // The lines printed after the ready line so far; all of them once the server has ended.
    std::vector<std::string> lines() const;
    // Its "settled game N: K bets in X ms" lines so far, as game and bets, in the order printed;
    // throws at a line that starts so but reads otherwise.
    std::vector<std::pair<std::int64_t, std::int64_t>> settlements() const;

  private:
    void readOutput(std::FILE* stream);
    void endOutput();

    pid_t pid_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

}  // namespace roulette::server::test
