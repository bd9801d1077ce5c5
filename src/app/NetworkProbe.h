#pragma once

#include <functional>
#include <memory>
#include <string>

namespace roulette {

// One reachability check of an address. It reports at most once, on the UI thread, and not
// at all after stop().
class NetworkProbe {
  public:
    virtual ~NetworkProbe() = default;
    virtual void stop() = 0;
};

using NetworkProbeReport = std::function<void(bool reachable)>;
using NetworkProbeStarter =
    std::function<std::unique_ptr<NetworkProbe>(const std::string& url, NetworkProbeReport)>;

}  // namespace roulette
