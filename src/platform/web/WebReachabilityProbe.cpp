/*
 * Runs one request per object and reports its result through the UI queue. start enters the probe
 * in a static map under a fresh number, the only handle the JS side gets; finish looks that number
 * up, takes the entry out and posts the handler. The shared flag holds back a report that stop
 * finds already queued.
 */
#include "platform/web/WebReachabilityProbe.h"

#include <emscripten.h>

#include <map>

extern "C" {
void roulette_probe_start(int probe, const char* url, int timeoutMs);
void roulette_probe_abort(int probe);

EMSCRIPTEN_KEEPALIVE void roulette_probe_done(int probe, int reachable) {
    roulette::WebReachabilityProbe::finish(probe, reachable != 0);
}
}

namespace roulette {
namespace {

std::map<int, WebReachabilityProbe*>& probesOut() {
    static std::map<int, WebReachabilityProbe*> byNumber;
    return byNumber;
}

// Counts from 1, which leaves 0 to mean that no request is out.
int nextProbe() {
    static int last = 0;
    return ++last;
}

}  // namespace

WebReachabilityProbe::WebReachabilityProbe(UiQueue& uiQueue, std::string url,
                                           std::chrono::milliseconds timeout)
    : uiQueue_(uiQueue), url_(std::move(url)), timeout_(timeout) {
}

WebReachabilityProbe::~WebReachabilityProbe() {
    stop();
}

void WebReachabilityProbe::start(std::function<void(bool reachable)> onStatus) {
    // Nothing clears started_, so a probe is good for one request, even after stop.
    if (started_) {
        return;
    }
    started_ = true;
    onStatus_ = std::move(onStatus);
    number_ = nextProbe();
    probesOut().emplace(number_, this);
    roulette_probe_start(number_, url_.c_str(), static_cast<int>(timeout_.count()));
}

void WebReachabilityProbe::stop() {
    *stopped_ = true;
    if (number_ != 0) {
        roulette_probe_abort(number_);
        probesOut().erase(number_);
        number_ = 0;
    }
}

void WebReachabilityProbe::finish(int probe, bool reachable) {
    auto found = probesOut().find(probe);
    if (found == probesOut().end()) {
        // The number was stopped or has already finished.
        return;
    }
    WebReachabilityProbe& self = *found->second;
    probesOut().erase(found);
    self.number_ = 0;
    self.uiQueue_.post([onStatus = std::move(self.onStatus_), stopped = self.stopped_, reachable] {
        if (!*stopped && onStatus) {
            onStatus(reachable);
        }
    });
}

}  // namespace roulette
