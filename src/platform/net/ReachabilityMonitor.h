#pragma once

#include <functional>

namespace roulette {

// Notices that the device's network changed (a link or an address came or went).
class ReachabilityMonitor {
  public:
    virtual ~ReachabilityMonitor() = default;
    // onNetworkChange runs on the UI thread after each change, until stop().
    virtual void start(std::function<void()> onNetworkChange) = 0;
    virtual void stop() = 0;
};

}  // namespace roulette
