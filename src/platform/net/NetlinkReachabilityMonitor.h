#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/core/UiQueue.h"
#include "platform/net/ReachabilityMonitor.h"

namespace roulette {

// Listens to the kernel's link and address announcements (rtnetlink) on a worker thread.
// Where netlink cannot be opened it gives no notices.
class NetlinkReachabilityMonitor : public ReachabilityMonitor {
  public:
    explicit NetlinkReachabilityMonitor(UiQueue& uiQueue);
    ~NetlinkReachabilityMonitor() override;

    NetlinkReachabilityMonitor(const NetlinkReachabilityMonitor&) = delete;
    NetlinkReachabilityMonitor& operator=(const NetlinkReachabilityMonitor&) = delete;

    void start(std::function<void()> onNetworkChange) override;
    void stop() override;

    bool listening() const { return netlinkFd_ >= 0; }

  private:
    void listen(std::function<void()> onNetworkChange);

    UiQueue& uiQueue_;
    int netlinkFd_ = -1;
    int wakeFd_ = -1;
    std::shared_ptr<std::atomic<bool>> stopped_;
    std::thread worker_;
};

}  // namespace roulette
