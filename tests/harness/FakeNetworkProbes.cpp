/*
 * Splits each probe in two: the FakeProbe the app owns and a shared record the test reaches
 * through probes_. The app's start and stop write to the record, and reportLast calls back through
 * it.
 */
#include "harness/FakeNetworkProbes.h"

#include <stdexcept>

namespace roulette {

namespace {

class FakeProbe : public ReachabilityProbe {
  public:
    explicit FakeProbe(std::shared_ptr<FakeNetworkProbes::Probe> probe)
        : probe_(std::move(probe)) {}
    void start(std::function<void(bool)> onStatus) override {
        probe_->report = std::move(onStatus);
    }
    void stop() override { probe_->stopped = true; }

  private:
    // Shared, so the record and its stopped flag outlive the app's probe.
    std::shared_ptr<FakeNetworkProbes::Probe> probe_;
};

}  // namespace

ReachabilityProbeFactory FakeNetworkProbes::factory() {
    // Captures this, so the FakeNetworkProbes must outlive the factory.
    return [this](const std::string& url) {
        auto probe = std::make_shared<Probe>(Probe{url, nullptr});
        probes_.push_back(probe);
        return std::make_unique<FakeProbe>(probe);
    };
}

void FakeNetworkProbes::reportLast(bool reachable) {
    if (probes_.empty()) {
        throw std::logic_error("no reachability probe was started");
    }
    std::shared_ptr<Probe> probe = probes_.back();
    // report is empty until the app calls start.
    if (!probe->stopped && probe->report) {
        probe->report(reachable);
    }
}

}  // namespace roulette
