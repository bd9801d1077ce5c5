#pragma once

#include <sys/types.h>

namespace roulette::bench {

// What /proc tells of another process.
class ProcessProbe {
  public:
    explicit ProcessProbe(pid_t pid) : pid_(pid) {}

    // CPU time of all its threads so far, in ms (scheduler nanoseconds where the kernel keeps
    // them, clock ticks otherwise).
    double cpuMs() const;
    // Peak and current resident set, in MB.
    double peakRssMb() const { return statusMb("VmHWM:"); }
    double rssMb() const { return statusMb("VmRSS:"); }

  private:
    double statusMb(const char* key) const;
    double tickCpuMs() const;

    pid_t pid_;
};

}  // namespace roulette::bench
