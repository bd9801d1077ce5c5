#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace roulette::server::load {

// A program started by the benchmark (argv[0] a full path): its standard output is collected
// line by line, its standard error goes to a file. Stopped (SIGTERM, then SIGKILL) when
// destroyed, and sent SIGTERM when the thread that started it ends.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& stderrFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The groups of the first output line matching pattern, waiting up to timeout for it.
    std::optional<std::vector<std::string>> waitForLine(const std::regex& pattern,
                                                        std::chrono::milliseconds timeout);
    std::vector<std::string> lines();
    bool running();
    void kill(int signal);
    // Sends SIGTERM and waits up to timeout, then SIGKILL; returns the exit status.
    int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  private:
    void readOutput(int fd);
    int reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};

}  // namespace roulette::server::load
