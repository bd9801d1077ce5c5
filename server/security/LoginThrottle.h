#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace roulette::server {

// Slows down guessing: after freeFailures failed logins under one key (a user name, an address),
// each further try must wait twice as long as the last, up to maxDelayMs. A success clears the key,
// and so does a quiet spell longer than maxDelayMs.
class LoginThrottle {
  public:
    struct Policy {
        int freeFailures;
        std::int64_t baseDelayMs;
        std::int64_t maxDelayMs;
    };

    explicit LoginThrottle(Policy policy);

    // Milliseconds until the key may try again; 0 when it may now.
    std::int64_t waitMillis(const std::string& key, std::int64_t now) const;
    void recordFailure(const std::string& key, std::int64_t now);
    void recordSuccess(const std::string& key);

  private:
    struct Failures {
        int count = 0;
        std::int64_t last = 0;
    };

    std::int64_t delayAfter(int count) const;
    void forgetOld(std::int64_t now);

    Policy policy_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Failures> failures_;
};

}  // namespace roulette::server
