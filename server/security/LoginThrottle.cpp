#include "server/security/LoginThrottle.h"

#include <algorithm>

namespace roulette::server {

namespace {

constexpr std::size_t kPruneAbove = 10000;

}  // namespace

LoginThrottle::LoginThrottle(Policy policy) : policy_(policy) {
}

std::int64_t LoginThrottle::waitMillis(const std::string& key, std::int64_t now) const {
    std::lock_guard lock(mutex_);
    auto found = failures_.find(key);
    if (found == failures_.end()) {
        return 0;
    }
    return std::max<std::int64_t>(0, found->second.last + delayAfter(found->second.count) - now);
}

void LoginThrottle::recordFailure(const std::string& key, std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (failures_.size() > kPruneAbove) {
        forgetOld(now);
    }
    Failures& entry = failures_[key];
    // A key quiet for longer than the longest wait starts afresh, so that the typos of everyone
    // behind one address do not add up over the server's lifetime.
    if (now - entry.last > policy_.maxDelayMs) {
        entry.count = 0;
    }
    entry.count += 1;
    entry.last = now;
}

void LoginThrottle::recordSuccess(const std::string& key) {
    std::lock_guard lock(mutex_);
    failures_.erase(key);
}

std::int64_t LoginThrottle::delayAfter(int count) const {
    int over = count - policy_.freeFailures;
    if (over <= 0) {
        return 0;
    }
    std::int64_t delay = policy_.baseDelayMs;
    for (int i = 1; i < over && delay < policy_.maxDelayMs; ++i) {
        delay *= 2;
    }
    return std::min(delay, policy_.maxDelayMs);
}

void LoginThrottle::forgetOld(std::int64_t now) {
    std::erase_if(failures_,
                  [&](const auto& item) { return now - item.second.last > policy_.maxDelayMs; });
}

}  // namespace roulette::server
