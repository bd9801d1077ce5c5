#pragma once

#include <functional>
#include <memory>

#include "platform/core/UiQueue.h"
#include "platform/net/ReachabilityMonitor.h"

namespace roulette {

// The window's online and offline events (JS glue: OnlineStatusMonitor.js): each one is a
// network change. The browser says "online" when it has a link, not that a server answers.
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
    UiQueue& uiQueue_;
    std::function<void()> onNetworkChange_;
    // Shared with the queued notices, which may run after this monitor is gone.
    std::shared_ptr<bool> stopped_;
};

}  // namespace roulette
