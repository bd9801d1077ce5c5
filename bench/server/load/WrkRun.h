#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace roulette::server::load {

struct WrkFigures {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    long errors = 0;  // socket errors and non-2xx replies
};

// One closed-loop run of wrk (keep-alive, fixed connections), for the plain read throughput.
class WrkRun {
  public:
    static std::optional<std::filesystem::path> find();

    // A POST with the given body and cookie, or a GET when body is empty.
    static std::optional<WrkFigures> run(const std::filesystem::path& program,
                                         const std::filesystem::path& directory,
                                         const std::string& url, const std::string& body,
                                         const std::string& cookie, int connections, int threads,
                                         double seconds);
};

}  // namespace roulette::server::load
