#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/UiQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTimeouts.h"

namespace roulette {

// libcurl behind HttpClient: one worker thread drives every transfer through the multi
// interface, and each outcome is posted to the UI queue. Cookies live in memory for the run.
// A request is sent once: a connection lost after sending is a transport failure, never a resend.
class CurlHttpClient : public HttpClient {
  public:
    static constexpr std::chrono::milliseconds kConnectTimeout = kHttpConnectTimeout;
    static constexpr std::chrono::milliseconds kRequestTimeout = kHttpRequestTimeout;
    static constexpr std::chrono::seconds kConnectionMaxAge{20};

    explicit CurlHttpClient(UiQueue& uiQueue);
    // Stops the worker. Requests still out are dropped and none of their handlers runs;
    // outcomes already posted to the UI queue still run there.
    ~CurlHttpClient() override;

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void postForm(const std::string& url, const FormFields& fields, HttpHandlers handlers) override;

  private:
    struct Transfer;

    void run();
    void startQueued();
    void finishDone();
    void report(Transfer& transfer, CURLcode code);

    UiQueue& uiQueue_;
    CURLM* multi_ = nullptr;
    CURLSH* share_ = nullptr;
    std::mutex queueMutex_;
    std::vector<std::unique_ptr<Transfer>> queued_;
    std::vector<std::unique_ptr<Transfer>> running_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace roulette
