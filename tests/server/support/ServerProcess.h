#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace roulette::server::test {

// The real roulette-server binary in a child process; the constructor waits for its ready line.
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

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace roulette::server::test
