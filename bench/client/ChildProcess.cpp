/*
 * Starts a program with fork and exec, exchanges lines with it over pipes, and collects its exit
 * status, peak memory and running time. pid_ is above zero until the program has been reaped, and
 * input_ and output_ stay -1 where there is no pipe; the methods test these values, so stop and
 * closeInput can be called again without effect. Bytes read beyond a newline wait in buffered_ for
 * the next readLine.
 */
#include "client/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace roulette::bench {

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

namespace {

void makePipe(int ends[2]) {
    // Close-on-exec keeps these ends out of other programs started later. dup2 does not copy the
    // flag, so the child's own stdin and stdout survive its exec.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (options.pipeInput) {
        makePipe(in);
    }
    if (options.pipeOutput) {
        makePipe(out);
    }
    // execvp takes writable pointers ended by a null; args owns the text behind them.
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = options.env;
    const pid_t parent = ::getpid();
    startedAtMs_ = monotonicMs();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A benchmark that dies must not leave its server, client or display behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would come; a changed parent pid
        // shows that case.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        for (std::string& entry : env) {
            ::putenv(entry.data());
        }
        if (in[0] >= 0) {
            ::dup2(in[0], STDIN_FILENO);
        }
        if (out[1] >= 0) {
            ::dup2(out[1], STDOUT_FILENO);
        }
        int error = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (error >= 0) {
            ::dup2(error, STDERR_FILENO);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (in[0] >= 0) {
        ::close(in[0]);
        input_ = in[1];
    }
    // The parent gives up its copy of the write end, since a read reports the end of output only
    // once no writer is left.
    if (out[1] >= 0) {
        ::close(out[1]);
        output_ = out[0];
    }
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + options.argv.front());
    }
}

ChildProcess::~ChildProcess() {
    stop();
    closeInput();
    if (output_ >= 0) {
        ::close(output_);
    }
}

bool ChildProcess::writeLine(const std::string& line) {
    std::string text = line + '\n';
    std::size_t sent = 0;
    while (input_ >= 0 && sent < text.size()) {
        ssize_t n = ::write(input_, text.data() + sent, text.size() - sent);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return sent == text.size();
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    double deadline = monotonicMs() + timeoutMs;
    while (output_ >= 0) {
        std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        double left = deadline - monotonicMs();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd ready{output_, POLLIN, 0};
        // The wait is rounded up: with 0.4 ms left it polls for 1 ms instead of spinning on 0. A
        // poll that brings nothing goes back to the deadline test.
        if (::poll(&ready, 1, static_cast<int>(left) + 1) <= 0) {
            continue;
        }
        char chunk[4096];
        ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n <= 0) {
            return std::nullopt;
        }
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

void ChildProcess::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

ChildProcess::Exit ChildProcess::wait(int timeoutMs) {
    Exit exit;
    double deadline = monotonicMs() + timeoutMs;
    bool killed = false;
    while (pid_ > 0) {
        int status = 0;
        rusage usage{};
        // Does not block before the deadline, so the loop can watch the clock; after SIGKILL it
        // blocks until the program is reaped. The usage is that of this one child.
        pid_t done = ::wait4(pid_, &status, killed ? 0 : WNOHANG, &usage);
        if (done == pid_ || done < 0) {
            exit.status = status;
            exit.peakRssKb = usage.ru_maxrss;
            exit.wallMs = monotonicMs() - startedAtMs_;
            pid_ = -1;
            break;
        }
        if (monotonicMs() >= deadline) {
            ::kill(pid_, SIGKILL);
            killed = true;
        } else {
            ::usleep(500);
        }
    }
    return exit;
}

void ChildProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        wait(3000);
    }
}

}  // namespace roulette::bench
