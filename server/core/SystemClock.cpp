/*
 * Reads the system's wall clock as whole milliseconds since the Unix epoch.
 */
#include "server/core/SystemClock.h"

#include <chrono>

namespace roulette::server {

std::int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace roulette::server
