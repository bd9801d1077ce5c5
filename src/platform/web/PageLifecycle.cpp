/*
 * Passes page events from the JS side straight to the callbacks of the started lifecycles, with no
 * queue in between. start and stop keep a static list of them; dispatch walks a copy of that list,
 * and tell turns the event code into one of the three callbacks.
 */
#include "platform/web/PageLifecycle.h"

#include <emscripten.h>

#include <algorithm>
#include <iterator>
#include <vector>

extern "C" {
void roulette_page_listen();
int roulette_page_hidden();

EMSCRIPTEN_KEEPALIVE void roulette_page_changed(int event) {
    roulette::PageLifecycle::dispatch(event);
}
}

namespace roulette {
namespace {

// By the codes PageLifecycle.js sends: 0 visible, 1 hidden, 2 left.
constexpr std::function<void()> PageLifecycle::Callbacks::*kCallbackOf[] = {
    &PageLifecycle::Callbacks::onVisible,
    &PageLifecycle::Callbacks::onHidden,
    &PageLifecycle::Callbacks::onLeave,
};

std::vector<PageLifecycle*>& started() {
    static std::vector<PageLifecycle*> lifecycles;
    return lifecycles;
}

// Compares addresses and never follows the pointer, so it may be asked about a lifecycle that is
// already destroyed: the destructor's stop has taken it off the list.
bool isStarted(const PageLifecycle* lifecycle) {
    const auto& lifecycles = started();
    return std::find(lifecycles.begin(), lifecycles.end(), lifecycle) != lifecycles.end();
}

}  // namespace

PageLifecycle::PageLifecycle(Callbacks callbacks) : callbacks_(std::move(callbacks)) {
}

PageLifecycle::~PageLifecycle() {
    stop();
}

void PageLifecycle::start() {
    if (started_) {
        return;
    }
    started_ = true;
    started().push_back(this);
    roulette_page_listen();
}

void PageLifecycle::stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    auto& lifecycles = started();
    lifecycles.erase(std::remove(lifecycles.begin(), lifecycles.end(), this), lifecycles.end());
}

bool PageLifecycle::hidden() {
    return roulette_page_hidden() != 0;
}

// A callback may stop or destroy any of them, itself included.
void PageLifecycle::dispatch(int event) {
    // A callback that starts or stops a lifecycle changes the list and would upset a loop over it.
    // One started meanwhile is not told of this event.
    const std::vector<PageLifecycle*> toTell = started();
    for (const PageLifecycle* lifecycle : toTell) {
        if (isStarted(lifecycle)) {
            lifecycle->tell(event);
        }
    }
}

void PageLifecycle::tell(int event) const {
    // Codes 0 to 2 pass; 3 or -1 would read outside the table.
    if (event < 0 || event >= static_cast<int>(std::size(kCallbackOf))) {
        return;
    }
    // A copy: the callback may destroy this lifecycle.
    std::function<void()> callback = callbacks_.*kCallbackOf[event];
    if (callback) {
        callback();
    }
}

}  // namespace roulette
