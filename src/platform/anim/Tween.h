#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/Easing.h"
#include "platform/display/ListenerList.h"
#include "platform/display/NodeRef.h"

namespace roulette {

class Animator;

// One numeric value run from `from` to `to` over a duration along an easing curve. Made and
// started by Animator::tween; the animator keeps it running even when nobody holds the handle.
// At the end the value is exactly `to` and the end handlers run; a handler may restart it.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    using Setter = std::function<void(double)>;

    Tween(Animator& animator, Setter setter, double from, double to, double durationMs,
          Easing easing);

    ListenerId onEnd(std::function<void()> handler, std::string key = {});
    bool removeEndListener(ListenerId id) { return endListeners_.remove(id); }

    // Stops where it is, without the end notice.
    void stop();
    // From the beginning again (start value, full duration).
    void restart();
    bool running() const { return running_; }
    bool finished() const { return finished_; }

    double from() const { return from_; }
    double to() const { return to_; }
    double durationMs() const { return durationMs_; }
    Easing easing() const { return easing_; }
    double value() const { return value_; }

    // The tween stops quietly once this node is gone.
    void guardWith(NodeRef node) { guard_ = std::move(node); }

    // Called by the animator on each frame; returns whether it is still running.
    bool step(double nowMs);

  private:
    Animator& animator_;
    Setter setter_;
    double from_;
    double to_;
    double durationMs_;
    Easing easing_;
    double startMs_ = 0;
    double value_;
    bool running_ = false;
    bool finished_ = false;
    std::optional<NodeRef> guard_;
    ListenerList<> endListeners_;
};

}  // namespace roulette
