/*
 * Looks a program up by trying each directory in turn, in search order, and returns the first path
 * this process may execute.
 */
#include "server/balancer/ProgramSearch.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace roulette::server::test {

std::optional<std::filesystem::path> findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(std::string(path ? path : "/usr/bin") + ":/usr/sbin:/sbin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::filesystem::path candidate = std::filesystem::path(directory) / name;
        // An empty PATH element is skipped; joined with the name it would mean the current
        // directory.
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace roulette::server::test
