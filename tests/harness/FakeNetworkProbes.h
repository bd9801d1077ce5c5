#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/ReachabilityProbe.h"

namespace roulette {

// Reachability probes that report only when the test says so.
class FakeNetworkProbes {
  public:
    struct Probe {
        std::string url;
        std::function<void(bool)> report;
        bool stopped = false;
    };

    ReachabilityProbeFactory factory();

    std::size_t startedCount() const { return probes_.size(); }
    const Probe& last() const { return *probes_.back(); }
    // The newest probe reports, unless it was stopped.
    void reportLast(bool reachable);

  private:
    std::vector<std::shared_ptr<Probe>> probes_;
};

}  // namespace roulette
