#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace roulette {

// Opt-in record of drawn frames: for each, the time from the loop's wake-up to its present and
// the thread CPU time spent in between. Times are CLOCK_MONOTONIC, so another process on the
// same machine can compare them with its own.
class FrameStats {
  public:
    // Frames kept between two takes (about 4.6 hours at 60 a second); later ones are not timed.
    static constexpr std::size_t kMaxFrames = 1 << 20;

    struct Summary {
        std::size_t frames = 0;
        double p50Ms = 0;
        double p99Ms = 0;
        double maxMs = 0;
        double cpuMsPerFrame = 0;
    };

    // "n=.. p50=.. p99=.. max=.. cpu=..", times in ms.
    static std::string describe(const Summary& summary);
    // The frames since the last report, described, with the frames drawn and the first present:
    // the automation channel's frames answer.
    std::string report();
    static double monotonicMs();
    static double threadCpuMs();

    // The loop woke (an event, a timer or a frame tick); a present before the next wake ends
    // the frame.
    void wake();
    // A frame reached the screen.
    void presented();
    // One frame timed from outside the loop.
    void add(double wallMs, double cpuMs);

    // The frames since the last take, and a fresh start.
    Summary take();
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // CLOCK_MONOTONIC of the first present, in ms.
    std::optional<double> firstPresentMs() const { return firstPresentMs_; }
    // Called after every present.
    void setPresentListener(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    struct Frame {
        double wallMs;
        double cpuMs;
    };

    std::vector<Frame> frames_;
    std::optional<double> wakeMs_;
    double wakeCpuMs_ = 0;
    std::uint64_t framesDrawn_ = 0;
    std::optional<double> firstPresentMs_;
    std::function<void()> listener_;
};

}  // namespace roulette
