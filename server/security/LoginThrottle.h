#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "server/db/Connection.h"

namespace roulette::server {

// Slows down guessing: after freeFailures failed tries under one key, each further try must wait
// twice as long as the last, from baseDelayMs up to maxDelayMs. A key quiet for longer than
// quietMs starts afresh, unless it has reached lastingFailures: then only a right try clears it.
// The counts live in the database, so that every server on the store sees the same ones, and a
// try is counted as failed the moment it is let through: tries sent at once cannot all pass one
// check. A try that turns out right is then taken back. Each throttle keeps its keys under its
// own prefix.
class LoginThrottle {
  public:
    struct Policy {
        std::string prefix;
        int freeFailures;
        std::int64_t baseDelayMs;
        std::int64_t maxDelayMs;
        std::int64_t quietMs = maxDelayMs;
        std::int64_t lastingFailures = std::numeric_limits<std::int64_t>::max();
    };

    explicit LoginThrottle(Policy policy) : policy_(std::move(policy)) {}

    // Milliseconds until the key may try again; 0 when it may now.
    std::int64_t waitMillis(Connection& connection, std::string_view key, std::int64_t now) const;
    // A try let through now, counted as failed until taken back.
    void countTry(Connection& connection, std::string_view key, std::int64_t now) const;
    // The try was right: it is not counted, and nor is any failure before it.
    void clear(Connection& connection, std::string_view key) const;
    // The try was right, but earlier failures under the key still count.
    void takeBackTry(Connection& connection, std::string_view key) const;
    // Forgets this throttle's keys that have been quiet long enough to start afresh.
    void forgetQuiet(Connection& connection, std::int64_t now) const;

  private:
    std::string stored(std::string_view key) const;
    std::int64_t delayAfter(std::int64_t failures) const;

    Policy policy_;
};

}  // namespace roulette::server
