/*
 * Counts ticks and sets the time of the next one, while the animator decides when fire() runs. A
 * timer is attached to the animator only between start() and stop().
 */
#include "platform/anim/Timer.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace roulette {

Timer::Timer(Animator& animator, double delayMs, int repeatCount)
    : animator_(animator), delayMs_(delayMs), repeatCount_(std::max(repeatCount, 0)) {
}

ListenerId Timer::onTick(std::function<void()> handler, std::string key) {
    return tickListeners_.add(std::move(handler), std::move(key));
}

ListenerId Timer::onComplete(std::function<void()> handler, std::string key) {
    return completeListeners_.add(std::move(handler), std::move(key));
}

bool Timer::removeListener(ListenerId id) {
    return tickListeners_.remove(id) || completeListeners_.remove(id);
}

void Timer::start() {
    if (running_) {
        return;
    }
    if (repeatCount_ > 0 && count_ >= repeatCount_) {
        count_ = 0;
    }
    running_ = true;
    // At least 1 ms, so the due time moves on and the animator's catch-up loop can finish.
    dueMs_ = animator_.clock().nowMs() + std::max(delayMs_, 1.0);
    animator_.attach(shared_from_this());
}

void Timer::stop() {
    running_ = false;
    animator_.detach(*this);
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::fire() {
    auto keep = shared_from_this();
    double due = dueMs_;
    ++count_;
    tickListeners_.call();
    // A tick handler stopped or restarted the timer; its new state stands.
    if (!running_ || dueMs_ != due) {
        return;
    }
    if (repeatCount_ > 0 && count_ >= repeatCount_) {
        stop();
        completeListeners_.call();
        return;
    }
    // Counted from the old due time, so late frames add no drift.
    dueMs_ += std::max(delayMs_, 1.0);
}

}  // namespace roulette
