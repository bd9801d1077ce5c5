/*
 * Appends 512-byte blocks to a probe file, each followed by fsync, until the time is up, and
 * returns completed syncs per second.
 */
#include "DiskSyncRate.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace roulette::server::load {

double DiskSyncRate::measure(const std::filesystem::path& directory, double seconds) {
    std::filesystem::path file = directory / "sync-probe";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + file.string());
    }
    std::string page(512, 'x');
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::duration<double>(seconds);
    long syncs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // A short write or failed fsync ends the probe early; the rate then covers the syncs
        // completed so far.
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
            ::fsync(fd) != 0) {
            break;
        }
        ++syncs;
    }
    // Measured anew because the last sync can finish after the deadline.
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    std::filesystem::remove(file);
    return static_cast<double>(syncs) / elapsed;
}

}  // namespace roulette::server::load
