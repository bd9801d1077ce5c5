#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/UiQueue.h"
#include "platform/net/HttpTimeouts.h"
#include "platform/net/ReachabilityProbe.h"

namespace roulette {

// Asks the probe address for its headers on a worker thread; any HTTP answer means reachable.
class CurlReachabilityProbe : public ReachabilityProbe {
  public:
    static constexpr std::chrono::milliseconds kDefaultTimeout = kReachabilityProbeTimeout;

    CurlReachabilityProbe(UiQueue& uiQueue, std::string url,
                          std::chrono::milliseconds timeout = kDefaultTimeout);
    ~CurlReachabilityProbe() override;

    CurlReachabilityProbe(const CurlReachabilityProbe&) = delete;
    CurlReachabilityProbe& operator=(const CurlReachabilityProbe&) = delete;

    void start(std::function<void(bool reachable)> onStatus) override;
    void stop() override;

  private:
    bool probe(const std::atomic<bool>& stopped);

    UiQueue& uiQueue_;
    std::string url_;
    std::chrono::milliseconds timeout_;
    // Shared with the queued report, which may run after this probe is gone.
    std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
    CURLM* multi_ = nullptr;
    std::thread worker_;
};

}  // namespace roulette
