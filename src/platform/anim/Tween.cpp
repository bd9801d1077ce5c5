/*
 * Derives the value from the time elapsed since restart(), so a missed frame skips values but does
 * not lengthen the run. The animator calls step() until the tween stops or ends.
 */
#include "platform/anim/Tween.h"

#include "platform/anim/Animator.h"

namespace roulette {

Tween::Tween(Animator& animator, Setter setter, double from, double to, double durationMs,
             Easing easing)
    : animator_(animator),
      setter_(std::move(setter)),
      from_(from),
      to_(to),
      durationMs_(durationMs),
      easing_(easing),
      value_(from) {
}

ListenerId Tween::onEnd(std::function<void()> handler, std::string key) {
    return endListeners_.add(std::move(handler), std::move(key));
}

void Tween::stop() {
    running_ = false;
    animator_.detach(*this);
}

void Tween::restart() {
    startMs_ = animator_.clock().nowMs();
    running_ = true;
    finished_ = false;
    value_ = from_;
    if (guard_ && !guard_->get()) {
        stop();
        return;
    }
    setter_(value_);
    animator_.attach(shared_from_this());
}

bool Tween::step(double nowMs) {
    if (!running_) {
        return false;
    }
    // Only clears the flag; the animator removes the tween after its pass.
    if (guard_ && !guard_->get()) {
        running_ = false;
        return false;
    }
    double elapsed = nowMs - startMs_;
    if (elapsed < durationMs_) {
        value_ = ease(easing_, elapsed, from_, to_ - from_, durationMs_);
        setter_(value_);
        return true;
    }
    value_ = to_;
    setter_(value_);
    // Both flags are set before the handlers run, so that a restart() from one of them is kept and
    // returned as still running.
    running_ = false;
    finished_ = true;
    endListeners_.call();
    return running_;
}

}  // namespace roulette
