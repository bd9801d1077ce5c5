#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/UiQueue.h"
#include "platform/display/Stage.h"
#include "support/VirtualClock.h"

namespace roulette {

// The frame loop without a window, for tests: each frame moves the virtual clock on, runs the
// queued UI tasks, the timers and tweens, then the enter-frame handlers.
class HeadlessLoop {
  public:
    HeadlessLoop(VirtualClock& clock, Animator& animator, Stage& stage, UiQueue* queue = nullptr,
                 double frameMs = 1000.0 / 60.0)
        : clock_(clock), animator_(animator), stage_(stage), queue_(queue), frameMs_(frameMs) {}

    void frame(double ms);
    // Frames of frameMs until ms have passed; the last one may be shorter.
    void run(double ms);

  private:
    VirtualClock& clock_;
    Animator& animator_;
    Stage& stage_;
    UiQueue* queue_;
    double frameMs_;
};

}  // namespace roulette
