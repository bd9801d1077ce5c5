#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace roulette::server::test {

// A systemd unit of deploy/, read for what its ExecStart gives roulette-server, so that a test
// starts the server as the unit would.
class ShippedUnit {
  public:
    static std::filesystem::path single();
    static std::filesystem::path templated();

    // ExecStart's options without those that a test sets itself (--listen, --db) and without
    // any whose value comes from the environment or the instance name.
    static std::vector<std::string> serverArguments(const std::filesystem::path& unit);
};

}  // namespace roulette::server::test
