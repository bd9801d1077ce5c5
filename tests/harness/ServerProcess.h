#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace roulette {

// The real roulette-server program on a free loopback port with a database of its own, for
// tests of the client against it. Stopped (SIGTERM) and its files removed when destroyed.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& serverBinary,
                           std::vector<std::string> extraArguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string baseAddress() const;
    void stop();

  private:
    std::filesystem::path directory_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace roulette
