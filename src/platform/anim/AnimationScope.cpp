/*
 * Hands out tweens and timers from the shared Animator and notes each one weakly, so that
 * stopAll() can end them together. The weak notes leave lifetime to the animator and to the
 * callers.
 */
#include "platform/anim/AnimationScope.h"

#include <algorithm>

namespace roulette {

std::shared_ptr<Tween> AnimationScope::tween(Node& node, NodeProperty property, double from,
                                             double to, double durationMs, Easing easing) {
    forgetFinished();
    std::shared_ptr<Tween> made = animator_.tween(node, property, from, to, durationMs, easing);
    tweens_.push_back(made);
    return made;
}

std::shared_ptr<Timer> AnimationScope::timer(double delayMs, int repeatCount) {
    forgetFinished();
    std::shared_ptr<Timer> made = animator_.timer(delayMs, repeatCount);
    timers_.push_back(made);
    return made;
}

void AnimationScope::stopAll() {
    for (auto& weak : tweens_) {
        if (std::shared_ptr<Tween> tween = weak.lock()) {
            tween->stop();
        }
    }
    for (auto& weak : timers_) {
        if (std::shared_ptr<Timer> timer = weak.lock()) {
            timer->stop();
        }
    }
    tweens_.clear();
    timers_.clear();
}

// Drops only entries that nobody holds any more. A finished tween whose handle a caller kept stays
// listed, so stopAll() still reaches it if it is restarted.
void AnimationScope::forgetFinished() {
    std::erase_if(tweens_, [](const std::weak_ptr<Tween>& t) { return t.expired(); });
    std::erase_if(timers_, [](const std::weak_ptr<Timer>& t) { return t.expired(); });
}

}  // namespace roulette
