#pragma once

#include <memory>
#include <vector>

#include "platform/anim/Animator.h"

namespace roulette {

// The tweens and timers of one owner (a screen visit), made through it and stopped when it
// ends, so that nothing started for the owner runs on after it.
class AnimationScope {
  public:
    explicit AnimationScope(Animator& animator) : animator_(animator) {}
    ~AnimationScope() { stopAll(); }
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

    std::shared_ptr<Tween> tween(Node& node, NodeProperty property, double from, double to,
                                 double durationMs, Easing easing);
    // Made stopped; call start().
    std::shared_ptr<Timer> timer(double delayMs, int repeatCount = 0);
    void stopAll();

  private:
    void forgetFinished();

    Animator& animator_;
    std::vector<std::weak_ptr<Tween>> tweens_;
    std::vector<std::weak_ptr<Timer>> timers_;
};

}  // namespace roulette
