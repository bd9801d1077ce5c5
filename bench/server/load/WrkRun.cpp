/*
 * Runs wrk once as a child process and turns its printed summary into figures. The request travels
 * in a small Lua script written to the run's directory, and the report is picked apart line by
 * line with regular expressions. When the summary does not arrive in time, the caller gets no
 * figures.
 */
#include "WrkRun.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "ChildProcess.h"
#include "server/balancer/ProgramSearch.h"

namespace roulette::server::load {

namespace {

// 850 us becomes 0.85 and 1.2 s becomes 1200, while ms passes through unchanged.
double toMillis(const std::string& number, const std::string& unit) {
    double value = std::stod(number);
    return unit == "us" ? value / 1000 : unit == "s" ? value * 1000 : value;
}

}  // namespace

std::optional<std::filesystem::path> WrkRun::find() {
    return test::findProgram("wrk");
}

std::optional<WrkFigures> WrkRun::run(const std::filesystem::path& program,
                                      const std::filesystem::path& directory,
                                      const std::string& url, const std::string& body,
                                      const std::string& cookie, int connections, int threads,
                                      double seconds) {
    std::filesystem::path script = directory / "wrk-request.lua";
    {
        // The inner scope closes the file, and so flushes it, before wrk starts and reads it. With
        // an empty body the script stays empty and wrk sends its default GET.
        std::ofstream lua(script);
        if (!body.empty()) {
            lua << "wrk.method = \"POST\"\nwrk.body = \"" << body << "\"\n"
                << "wrk.headers[\"Content-Type\"] = \"application/x-www-form-urlencoded\"\n"
                << "wrk.headers[\"Cookie\"] = \"" << cookie << "\"\n";
        }
    }
    ChildProcess wrk(
        {program.string(), "-t", std::to_string(threads), "-c", std::to_string(connections), "-d",
         std::to_string(static_cast<int>(seconds)) + "s", "--latency", "-s", script.string(), url},
        directory / "wrk-stderr.log");
    // Allows 15 s beyond the load itself, so a 10 s run waits at most 25,000 ms. Transfer/sec ends
    // wrk's summary, so the lines parsed below precede it.
    auto timeout = std::chrono::milliseconds(static_cast<long>(seconds * 1000) + 15'000);
    if (!wrk.waitForLine(std::regex("Transfer/sec"), timeout)) {
        return std::nullopt;
    }
    WrkFigures figures;
    for (const std::string& line : wrk.lines()) {
        std::smatch match;
        if (std::regex_search(line, match, std::regex(R"(Requests/sec:\s+([0-9.]+))"))) {
            figures.requestsPerSecond = std::stod(match[1]);
        } else if (std::regex_search(line, match,
                                     std::regex(R"(^\s+99%\s+([0-9.]+)(us|ms|s)\b)"))) {
            figures.p99Ms = toMillis(match[1], match[2]);
        } else if (std::regex_search(line, match,
                                     std::regex(R"(connect (\d+), read (\d+), write (\d+), )"
                                                R"(timeout (\d+))"))) {
            // Sums into one count: connect 0, read 3, write 0, timeout 2 gives 5, and 7 non-2xx
            // replies make it 12.
            for (int i = 1; i <= 4; ++i) {
                figures.errors += std::stol(match[i]);
            }
        } else if (std::regex_search(line, match,
                                     std::regex(R"(Non-2xx or 3xx responses:\s+(\d+))"))) {
            figures.errors += std::stol(match[1]);
        }
    }
    wrk.stop();
    return figures;
}

}  // namespace roulette::server::load
