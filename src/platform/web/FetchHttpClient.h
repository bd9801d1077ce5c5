#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/UiQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTimeouts.h"

namespace roulette {

// The browser's fetch behind HttpClient (JS glue: FetchHttpClient.js). Cookies are the
// browser's, sent to the page's own origin only. A request is sent once and never again by us.
// Requests made while the page is being left (see PageLifecycle) go out with keepalive, so they
// reach the server after the page is gone; their handlers may never run.
class FetchHttpClient : public HttpClient {
  public:
    // fetch has no connect time-out of its own: the request's covers the connection too.
    static constexpr std::chrono::milliseconds kRequestTimeout = kHttpRequestTimeout;

    explicit FetchHttpClient(UiQueue& uiQueue);
    // Aborts the requests still out; none of their handlers runs, nor one already queued.
    ~FetchHttpClient() override;

    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void postForm(const std::string& url, const FormFields& fields, HttpHandlers handlers) override;

    // From the JS glue: an HTTP status with the reply, or 0 with the reason there was none.
    static void finish(int request, int status, const std::uint8_t* data, std::size_t length);

  private:
    struct Pending {
        std::string url;
        HttpHandlers handlers;
    };

    void report(Pending pending, int status, std::string data);
    void post(std::function<void(const std::string&)> handler, std::string text);

    UiQueue& uiQueue_;
    std::map<int, Pending> pending_;
    // Cleared by the destructor; tasks already queued look at it before they run a handler.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace roulette
