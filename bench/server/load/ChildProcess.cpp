/*
 * Starts a program with fork and exec and gathers its standard output through a pipe. A reader
 * thread splits the output into lines_ under mutex_ and signals changed_, on which waitForLine
 * sleeps. Signals and the exit status go through reap, which remembers the status once the child
 * has been collected.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace roulette::server::load {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& stderrFile) {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile; the dup2 copy on
    // standard output does not inherit the flag and survives exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Prepared before the fork because allocating memory in the child is not safe when other
    // threads exist. The pointers refer into argv.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec. A benchmark that dies (a crash, a
        // kill) takes its servers with it instead of leaving them running.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no death signal would come;
        // a changed parent id reveals that.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        // An ignored signal stays ignored across exec, so SIGPIPE is reset for the new program.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &fallback, nullptr);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        int errors = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0) {
            ::dup2(errors, STDERR_FILENO);
        }
        ::execve(args[0], args.data(), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // The parent's write end is closed by now; left open, it would keep the reader from seeing end
    // of file.
    reader_ = std::thread([this, fd = pipeFds[0]] { readOutput(fd); });
}

ChildProcess::~ChildProcess() {
    // Stopping comes before joining, since the reader ends only when the pipe's write end closes.
    stop(std::chrono::seconds(5));
    if (reader_.joinable()) {
        reader_.join();
    }
}

void ChildProcess::readOutput(int fd) {
    // Holds an unfinished line between reads: "ab\ncd" then "e\n" gives "ab" and "cde".
    std::string pending;
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        pending.append(chunk, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    outputClosed_ = true;
    changed_.notify_all();
}

std::optional<std::vector<std::string>> ChildProcess::waitForLine(
    const std::regex& pattern, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // Survives wake-ups, so no line is tried twice. Lines that arrived before the call are tried
    // too.
    std::size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size(); ++checked) {
            std::smatch match;
            if (std::regex_search(lines_[checked], match, pattern)) {
                std::vector<std::string> groups;
                for (const auto& group : match) {
                    groups.push_back(group.str());
                }
                return groups;
            }
        }
        if (outputClosed_ || std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        changed_.wait_until(lock, until);
    }
}

std::vector<std::string> ChildProcess::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

int ChildProcess::reap(bool block) {
    if (!status_ && pid_ > 0) {
        int status = 0;
        // Once waitpid has collected the child, its id may be reused, so the status is stored and
        // no further call is made.
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_) {
            status_ = status;
        }
    }
    return status_.value_or(-1);
}

bool ChildProcess::running() {
    reap(false);
    return pid_ > 0 && !status_;
}

void ChildProcess::kill(int signal) {
    // Checking first avoids signalling an id that was already collected.
    if (running()) {
        ::kill(pid_, signal);
    }
}

int ChildProcess::stop(std::chrono::milliseconds timeout) {
    kill(SIGTERM);
    auto until = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Does nothing if the child has ended; otherwise it ensures that the blocking reap returns.
    kill(SIGKILL);
    return reap(true);
}

}  // namespace roulette::server::load
