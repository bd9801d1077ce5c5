/*
 * Keeps the running tweens and timers in two lists and drives both from one clock reading per
 * update(). Tween and Timer enter through attach() and leave through detach(), and the shared
 * pointers here keep a running one alive without another holder. Handlers may start or stop others
 * at any moment, so no loop that calls out walks a live list.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

namespace roulette {

namespace {

// Catching up after a long stall fires each missed tick, but not without end.
constexpr int kMaxTicksPerUpdate = 10000;

}  // namespace

std::shared_ptr<Tween> Animator::tween(Node& node, NodeProperty property, double from, double to,
                                       double durationMs, Easing easing) {
    // The setter holds a NodeRef rather than the node, so it writes nothing once the node is gone.
    NodeRef ref = node.ref();
    auto setter = [ref, property](double value) {
        if (Node* target = ref.get()) {
            writeProperty(*target, property, value);
        }
    };
    auto made = std::make_shared<Tween>(*this, setter, from, to, durationMs, easing);
    // Set before restart(), which checks the guard and writes the first value.
    made->guardWith(ref);
    made->restart();
    return made;
}

std::shared_ptr<Tween> Animator::tween(Tween::Setter setter, double from, double to,
                                       double durationMs, Easing easing) {
    auto made = std::make_shared<Tween>(*this, std::move(setter), from, to, durationMs, easing);
    made->restart();
    return made;
}

std::shared_ptr<Timer> Animator::timer(double delayMs, int repeatCount) {
    return std::make_shared<Timer>(*this, delayMs, repeatCount);
}

void Animator::update() {
    double now = clock_.nowMs();
    fireDueTimers(now);
    stepTweens(now);
}

void Animator::fireDueTimers(double nowMs) {
    for (int n = 0; n < kMaxTicksPerUpdate; ++n) {
        auto due = std::min_element(
            timers_.begin(), timers_.end(),
            [](const auto& a, const auto& b) { return a->nextDueMs() < b->nextDueMs(); });
        if (due == timers_.end() || (*due)->nextDueMs() > nowMs) {
            return;
        }
        // The copy keeps the timer alive if a handler detaches it, which also invalidates the
        // iterator. With now at 230, a 50 ms timer due at 100 fires for 100, 150 and 200, then
        // waits for 250.
        std::shared_ptr<Timer> timer = *due;
        timer->fire();
    }
}

void Animator::stepTweens(double nowMs) {
    auto snapshot = tweens_;
    for (auto& tween : snapshot) {
        tween->step(nowMs);
    }
    // A tween restarted by its end handler is running again and stays.
    std::erase_if(tweens_, [](const auto& tween) { return !tween->running(); });
}

bool Animator::busy() const {
    return !tweens_.empty() || !timers_.empty();
}

std::optional<double> Animator::nextTimerDueMs() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    double next = timers_.front()->nextDueMs();
    for (const auto& timer : timers_) {
        next = std::min(next, timer->nextDueMs());
    }
    return next;
}

void Animator::stopAll() {
    // Emptied first, because stop() calls detach(), which would otherwise erase from the list
    // being walked.
    auto tweens = std::move(tweens_);
    auto timers = std::move(timers_);
    tweens_.clear();
    timers_.clear();
    for (auto& tween : tweens) {
        tween->stop();
    }
    for (auto& timer : timers) {
        timer->stop();
    }
}

void Animator::attach(std::shared_ptr<Tween> tween) {
    if (std::find(tweens_.begin(), tweens_.end(), tween) == tweens_.end()) {
        tweens_.push_back(std::move(tween));
    }
}

void Animator::detach(const Tween& tween) {
    std::erase_if(tweens_, [&tween](const auto& t) { return t.get() == &tween; });
}

void Animator::attach(std::shared_ptr<Timer> timer) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) {
        timers_.push_back(std::move(timer));
    }
}

void Animator::detach(const Timer& timer) {
    std::erase_if(timers_, [&timer](const auto& t) { return t.get() == &timer; });
}

}  // namespace roulette
