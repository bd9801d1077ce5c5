#pragma once

#include <functional>
#include <memory>
#include <string>

namespace roulette {

// One test of whether a probe address can be reached.
class ReachabilityProbe {
  public:
    virtual ~ReachabilityProbe() = default;
    // onStatus runs once, on the UI thread, unless stop() comes first.
    virtual void start(std::function<void(bool reachable)> onStatus) = 0;
    virtual void stop() = 0;
};

// Makes a fresh probe of an address; the app makes one for every network change.
using ReachabilityProbeFactory =
    std::function<std::unique_ptr<ReachabilityProbe>(const std::string& url)>;

}  // namespace roulette
