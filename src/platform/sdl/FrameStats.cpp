/*
 * Times drawn frames from the loop's wake-up to their present and sums them up as percentiles.
 * wake() notes the wall and CPU clocks, presented() turns the differences into a record through
 * add(), and take() summarises and empties the records. The CPU clock is the calling thread's own,
 * so wake() and presented() have to run on one thread.
 */
#include "platform/sdl/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace roulette {

namespace {

double clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    // The rank counts from 1: for 5 values, 0.5 gives ceil(2.5) = 3 and so index 2. The clamp
    // keeps a fraction of 0 at the first value.
    auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::string FrameStats::describe(const Summary& summary) {
    char text[160];
    std::snprintf(text, sizeof text, "n=%zu p50=%.3f p99=%.3f max=%.3f cpu=%.3f", summary.frames,
                  summary.p50Ms, summary.p99Ms, summary.maxMs, summary.cpuMsPerFrame);
    return text;
}

std::string FrameStats::report() {
    // take() empties the timed frames, while drawn and first cover the whole run; first reads 0
    // before any present.
    std::string record = describe(take());
    char more[96];
    std::snprintf(more, sizeof more, " drawn=%llu first=%.3f",
                  static_cast<unsigned long long>(framesDrawn()), firstPresentMs().value_or(0));
    return record + more;
}

double FrameStats::monotonicMs() {
    return clockMs(CLOCK_MONOTONIC);
}

double FrameStats::threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

void FrameStats::wake() {
    wakeMs_ = monotonicMs();
    wakeCpuMs_ = threadCpuMs();
}

void FrameStats::presented() {
    double now = monotonicMs();
    if (!firstPresentMs_) {
        firstPresentMs_ = now;
    }
    ++framesDrawn_;
    if (wakeMs_) {
        add(now - *wakeMs_, threadCpuMs() - wakeCpuMs_);
    }
    // A second present before the next wake is counted as drawn but not timed.
    wakeMs_.reset();
    // Runs last, so a listener that reads the record finds this frame in it.
    if (listener_) {
        listener_();
    }
}

void FrameStats::add(double wallMs, double cpuMs) {
    if (frames_.size() < kMaxFrames) {
        frames_.push_back({wallMs, cpuMs});
    }
}

FrameStats::Summary FrameStats::take() {
    Summary summary;
    summary.frames = frames_.size();
    std::vector<double> walls;
    walls.reserve(frames_.size());
    double cpu = 0;
    for (const Frame& frame : frames_) {
        walls.push_back(frame.wallMs);
        cpu += frame.cpuMs;
    }
    std::sort(walls.begin(), walls.end());
    summary.p50Ms = percentile(walls, 0.5);
    summary.p99Ms = percentile(walls, 0.99);
    summary.maxMs = walls.empty() ? 0 : walls.back();
    summary.cpuMsPerFrame = frames_.empty() ? 0 : cpu / static_cast<double>(frames_.size());
    frames_.clear();
    return summary;
}

}  // namespace roulette
