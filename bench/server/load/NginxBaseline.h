#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ChildProcess.h"

namespace roulette::server::load {

// nginx serving one static file from a directory of its own, with a configuration made for the
// run: everything it writes stays in that directory.
class NginxBaseline {
  public:
    // The nginx program, or nothing when it is not installed.
    static std::optional<std::filesystem::path> find();

    NginxBaseline(const std::filesystem::path& program, const std::filesystem::path& directory,
                  const std::string& fileBody, int port = 0);

    int port() const { return port_; }
    // The path of the served file, without the leading slash.
    std::string filePath() const { return "read.json"; }

  private:
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace roulette::server::load
