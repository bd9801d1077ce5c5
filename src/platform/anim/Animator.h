#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/Clock.h"
#include "platform/anim/NodeProperty.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"

namespace roulette {

// Runs every tween and timer from one clock. update() once per display frame fires the timer
// ticks that are due, in time order, then steps the tweens. A tween of a node's property
// stops quietly when the node is gone. The animator must outlive the handles it made.
class Animator {
  public:
    explicit Animator(const Clock& clock) : clock_(clock) {}

    const Clock& clock() const { return clock_; }

    // Started at once from `from`.
    std::shared_ptr<Tween> tween(Node& node, NodeProperty property, double from, double to,
                                 double durationMs, Easing easing);
    std::shared_ptr<Tween> tween(Tween::Setter setter, double from, double to, double durationMs,
                                 Easing easing);
    // Made stopped; call start().
    std::shared_ptr<Timer> timer(double delayMs, int repeatCount = 0);

    void update();
    bool busy() const;  // a tween or a timer is running
    bool tweening() const { return !tweens_.empty(); }
    // When the next timer tick is due, if any timer runs.
    std::optional<double> nextTimerDueMs() const;
    void stopAll();

    // Called by Tween and Timer.
    void attach(std::shared_ptr<Tween> tween);
    void detach(const Tween& tween);
    void attach(std::shared_ptr<Timer> timer);
    void detach(const Timer& timer);

  private:
    void fireDueTimers(double nowMs);
    void stepTweens(double nowMs);

    const Clock& clock_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace roulette
