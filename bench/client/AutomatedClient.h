#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "client/ChildProcess.h"

namespace roulette::bench {

// The real client under its automation channel: one command a line, one reply each.
class AutomatedClient {
  public:
    struct Setup {
        std::string binary;
        std::string serverBase;
        std::string dataDir;
        std::string workDir;  // trees and the client's log
    };
    struct Point {
        double x;
        double y;
    };
    // The reply of `frames`/`floor`: n, p50, p99, max, cpu, drawn, first.
    using Record = std::map<std::string, double>;

    explicit AutomatedClient(const Setup& setup);

    ChildProcess& process() { return *process_; }
    // The reply line; throws when it is not "ok..." or does not come.
    std::string run(const std::string& command, int timeoutMs = 30000);
    // Sends the lines at once and returns the last reply.
    std::string runAll(const std::vector<std::string>& commands, int timeoutMs = 30000);
    nlohmann::json tree();
    // The node at a path of names from the stage root ("screens.lobby.lobby_mc"), if it shows.
    static const nlohmann::json* find(const nlohmann::json& tree, const std::string& path);
    Point centre(const std::string& path);
    void tap(const std::string& path);
    Record frames();
    Record floor(int count);
    static Record parse(const std::string& reply);
    void quit();

  private:
    Setup setup_;
    std::unique_ptr<ChildProcess> process_;
    int trees_ = 0;
};

}  // namespace roulette::bench
