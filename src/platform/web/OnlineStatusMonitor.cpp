/*
 * Turns one page-wide event into a queued notice for each monitor in a static list. start adds the
 * monitor and queues a first notice at once; later the JS side calls in, networkChanged walks the
 * list, and tell posts a task to the UI queue instead of calling the handler directly.
 */
#include "platform/web/OnlineStatusMonitor.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

extern "C" {
void roulette_online_listen();

EMSCRIPTEN_KEEPALIVE void roulette_online_changed() {
    roulette::OnlineStatusMonitor::networkChanged();
}
}

namespace roulette {
namespace {

std::vector<OnlineStatusMonitor*>& started() {
    static std::vector<OnlineStatusMonitor*> monitors;
    return monitors;
}

}  // namespace

OnlineStatusMonitor::OnlineStatusMonitor(UiQueue& uiQueue) : uiQueue_(uiQueue) {
}

OnlineStatusMonitor::~OnlineStatusMonitor() {
    stop();
}

void OnlineStatusMonitor::start(std::function<void()> onNetworkChange) {
    if (stopped_ && !*stopped_) {
        return;
    }
    onNetworkChange_ = std::move(onNetworkChange);
    // A fresh flag for each run: notices queued before an earlier stop hold the old one, which
    // stays true, so a restart does not revive them.
    stopped_ = std::make_shared<bool>(false);
    started().push_back(this);
    roulette_online_listen();
    tell();
}

void OnlineStatusMonitor::stop() {
    if (!stopped_ || *stopped_) {
        return;
    }
    *stopped_ = true;
    auto& monitors = started();
    monitors.erase(std::remove(monitors.begin(), monitors.end(), this), monitors.end());
}

void OnlineStatusMonitor::networkChanged() {
    for (OnlineStatusMonitor* monitor : started()) {
        monitor->tell();
    }
}

void OnlineStatusMonitor::tell() {
    uiQueue_.post([onNetworkChange = onNetworkChange_, stopped = stopped_] {
        if (!*stopped && onNetworkChange) {
            onNetworkChange();
        }
    });
}

}  // namespace roulette
