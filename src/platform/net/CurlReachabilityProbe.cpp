#include "platform/net/CurlReachabilityProbe.h"

#include <curl/curl.h>

namespace roulette {
namespace {

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

int abortWhenStopped(void* stopped, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopped)->load() ? 1 : 0;
}

}  // namespace

CurlReachabilityProbe::CurlReachabilityProbe(UiQueue& uiQueue, std::string url,
                                             std::chrono::milliseconds timeout)
    : uiQueue_(uiQueue), url_(std::move(url)), timeout_(timeout) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlReachabilityProbe::~CurlReachabilityProbe() {
    stop();
    if (worker_.joinable()) {
        worker_.join();
    }
    curl_global_cleanup();
}

void CurlReachabilityProbe::start(std::function<void(bool reachable)> onStatus) {
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread([this, onStatus = std::move(onStatus), stopped = stopped_]() mutable {
        bool reachable = probe(url_, timeout_, *stopped);
        uiQueue_.post([onStatus = std::move(onStatus), stopped, reachable] {
            if (!*stopped && onStatus) {
                onStatus(reachable);
            }
        });
    });
}

void CurlReachabilityProbe::stop() {
    *stopped_ = true;
}

bool CurlReachabilityProbe::probe(const std::string& url, std::chrono::milliseconds timeout,
                                  const std::atomic<bool>& stopped) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &abortWhenStopped);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stopped);
    CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return code == CURLE_OK;
}

}  // namespace roulette
