#pragma once

#include <chrono>
#include <cstddef>

namespace roulette::server {

// What one connection may cost the front end, in time, bytes and sockets.
struct HttpLimits {
    int ioThreads = 0;  // 0: half the cores, 1 to 8
    // A keep-alive connection waiting for the first byte of its next request.
    std::chrono::milliseconds idleTimeout{60'000};
    // From the first byte of a request to its last, and for its reply to be taken.
    std::chrono::milliseconds requestDeadline{10'000};
    std::size_t maxHeaderBytes = 8 * 1024;
    // Form-encoded bodies: cpp-httplib's limit, kept since clients were written against it.
    std::size_t maxFormBytes = 8 * 1024;
    int maxConnections = 0;  // 0: as many as the open-file limit leaves room for
    int maxConnectionsPerAddress = 4096;
};

}  // namespace roulette::server
