#pragma once

#include <functional>
#include <memory>

#include "platform/core/UiQueue.h"
#include "platform/net/ReachabilityMonitor.h"

namespace roulette {

// The window's online and offline events (JS glue: OnlineStatusMonitor.js): each one is a
// network change. The browser says "online" when it has a link, not that a server answers.
// A page starts in a state the app was never told of, as a phone's network callback reports
// the current network on registration: each start tells one change too, so that the app
// checks its server (an installed app started from its cache without one shows it lost).
class OnlineStatusMonitor : public ReachabilityMonitor {
  public:
    explicit OnlineStatusMonitor(UiQueue& uiQueue);
    ~OnlineStatusMonitor() override;

    OnlineStatusMonitor(const OnlineStatusMonitor&) = delete;
    OnlineStatusMonitor& operator=(const OnlineStatusMonitor&) = delete;

    void start(std::function<void()> onNetworkChange) override;
    void stop() override;

    // From the JS glue: tells every started monitor.
    static void networkChanged();

  private:
    void tell();

    UiQueue& uiQueue_;
    std::function<void()> onNetworkChange_;
    // Shared with the queued notices, which may run after this monitor is gone.
    std::shared_ptr<bool> stopped_;
};

}  // namespace roulette
