#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace roulette::bench {

// A program started by the benchmark, with its input and output on pipes when asked, its errors
// in a file, and ended (SIGTERM, then SIGKILL) when the object goes.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> env;  // NAME=value, added to the benchmark's own
        bool pipeInput = false;
        bool pipeOutput = false;
        std::string errorFile = "/dev/null";
    };
    struct Exit {
        int status = -1;
        long peakRssKb = 0;
        double wallMs = 0;
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }
    // CLOCK_MONOTONIC just before the fork, in ms.
    double startedAtMs() const { return startedAtMs_; }

    bool writeLine(const std::string& line);
    // None when the output ends or nothing comes in time.
    std::optional<std::string> readLine(int timeoutMs);
    void closeInput();
    // Waits for the program to end by itself; killed after the timeout.
    Exit wait(int timeoutMs);
    void stop();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    double startedAtMs_ = 0;
};

double monotonicMs();

}  // namespace roulette::bench
