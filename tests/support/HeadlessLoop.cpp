/*
 * Steps virtual time frame by frame: 40 ms at 16 ms a frame gives frames of 16, 16 and 8 ms.
 */
#include "support/HeadlessLoop.h"

#include <algorithm>

namespace roulette {

void HeadlessLoop::frame(double ms) {
    clock_.advance(ms);
    if (queue_ != nullptr) {
        queue_->runPending();
    }
    animator_.update();
    stage_.dispatchEnterFrame();
}

void HeadlessLoop::run(double ms) {
    while (ms > 0) {
        double step = std::min(frameMs_, ms);
        frame(step);
        ms -= step;
    }
}

}  // namespace roulette
