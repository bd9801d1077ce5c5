/*
 * Tests once whether an address answers, by a request without a body on a worker thread, and posts
 * the result to the UI queue. start launches the thread, which runs probe and then queues the
 * report. stop sets the shared flag and wakes the multi handle, which ends a running probe and
 * silences a report not yet run.
 */
#include "platform/net/CurlReachabilityProbe.h"

#include <curl/curl.h>

namespace roulette {
namespace {

// Claims every byte as taken, since a smaller count would make curl fail the transfer.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

constexpr int kPollMillis = 1'000;

}  // namespace

CurlReachabilityProbe::CurlReachabilityProbe(UiQueue& uiQueue, std::string url,
                                             std::chrono::milliseconds timeout)
    : uiQueue_(uiQueue), url_(std::move(url)), timeout_(timeout) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlReachabilityProbe::~CurlReachabilityProbe() {
    stop();
    // The worker uses multi_ and this object, so it must end before either goes.
    if (worker_.joinable()) {
        worker_.join();
    }
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

void CurlReachabilityProbe::start(std::function<void(bool reachable)> onStatus) {
    // worker_ stays joinable after the probe has ended, so a second start does nothing: one object
    // gives one test.
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread([this, onStatus = std::move(onStatus), stopped = stopped_]() mutable {
        bool reachable = probe(*stopped);
        uiQueue_.post([onStatus = std::move(onStatus), stopped, reachable] {
            // Checked when the task runs, as stop() may come after posting.
            if (!*stopped && onStatus) {
                onStatus(reachable);
            }
        });
    });
}

void CurlReachabilityProbe::stop() {
    *stopped_ = true;
    if (multi_ != nullptr) {
        curl_multi_wakeup(multi_);
    }
}

// Driven through the multi interface so that stop() can wake the wait at once: a probe stuck
// connecting would otherwise hold up the thread that replaces it.
bool CurlReachabilityProbe::probe(const std::atomic<bool>& stopped) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr || multi_ == nullptr) {
        curl_easy_cleanup(easy);
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi_, easy);
    int running = 1;
    while (running > 0 && !stopped) {
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            break;
        }
        if (running > 0) {
            curl_multi_poll(multi_, nullptr, 0, kPollMillis, nullptr);
        }
    }
    bool reachable = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            // An HTTP error status still counts as reached: without CURLOPT_FAILONERROR a 404 ends
            // in CURLE_OK.
            reachable = message->data.result == CURLE_OK;
        }
    }
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    return reachable && !stopped;
}

}  // namespace roulette
