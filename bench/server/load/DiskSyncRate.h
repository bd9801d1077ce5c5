#pragma once

#include <filesystem>

namespace roulette::server::load {

// How many small appends followed by fsync the disk under a directory completes per second:
// the most that one durable commit after another can reach there.
class DiskSyncRate {
  public:
    static double measure(const std::filesystem::path& directory, double seconds);
};

}  // namespace roulette::server::load
