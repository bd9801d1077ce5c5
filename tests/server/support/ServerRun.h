#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace roulette::server::test {

// The real roulette-server program with exactly the arguments given and the environment
// variables given added (the ones that name its store or a password cleared first), its
// standard error kept apart. The constructor returns once the server is ready or has ended.
class ServerRun {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ServerRun(const std::string& binary, std::vector<std::string> arguments,
              const Environment& environment = {});
    ~ServerRun();
    ServerRun(const ServerRun&) = delete;
    ServerRun& operator=(const ServerRun&) = delete;

    // 0 when it ended without saying it was ready.
    int port() const { return port_; }
    // SIGTERM unless it ended already; its exit status.
    int stop();
    // What it wrote to standard error so far.
    std::string errors() const;

  private:
    TempDir directory_;
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
};

}  // namespace roulette::server::test
