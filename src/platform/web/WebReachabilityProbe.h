#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/UiQueue.h"
#include "platform/net/HttpTimeouts.h"
#include "platform/net/ReachabilityProbe.h"

namespace roulette {

// One HEAD request to the probe address through the browser's fetch (JS glue:
// WebReachabilityProbe.js); any HTTP answer, another origin's too, means reachable.
class WebReachabilityProbe : public ReachabilityProbe {
  public:
    static constexpr std::chrono::milliseconds kDefaultTimeout = kReachabilityProbeTimeout;

    WebReachabilityProbe(UiQueue& uiQueue, std::string url,
                         std::chrono::milliseconds timeout = kDefaultTimeout);
    ~WebReachabilityProbe() override;

    WebReachabilityProbe(const WebReachabilityProbe&) = delete;
    WebReachabilityProbe& operator=(const WebReachabilityProbe&) = delete;

    void start(std::function<void(bool reachable)> onStatus) override;
    void stop() override;

    // From the JS glue.
    static void finish(int probe, bool reachable);

  private:
    UiQueue& uiQueue_;
    std::string url_;
    std::chrono::milliseconds timeout_;
    std::function<void(bool reachable)> onStatus_;
    int number_ = 0;  // while the request is out
    bool started_ = false;
    // Shared with the queued report, which may run after this probe is gone.
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
};

}  // namespace roulette
