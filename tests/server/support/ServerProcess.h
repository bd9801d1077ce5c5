#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace roulette::server::test {

// The real roulette-server binary in a child process; the constructor waits for its ready line.
// What it prints after that is kept.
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

    // Waits for a line of standard output that starts with prefix; empty once the output ended
    // without one.
    std::string awaitLine(const std::string& prefix);
    std::vector<std::string> lines() const;

  private:
    void readOutput(std::FILE* stream);
    void endOutput();

    pid_t pid_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable printed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
    std::thread reader_;
};

}  // namespace roulette::server::test
