/*
 * Runs a server as a child process with its standard output on a pipe. The constructor reads the
 * pipe until a line names the port, then leaves it to a reader thread that collects the later
 * lines. Callers and that thread share the lines under mutex_. stop() and killHard() reap the
 * child before they join the reader, so the lines are complete when either returns.
 */
#include "support/ServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <stdexcept>

namespace roulette {

namespace {

constexpr const char* kReadyWord = "ready on ";

// The port from "roulette-server ready on 127.0.0.1:PORT".
int portOf(const std::string& line) {
    std::size_t ready = line.find(kReadyWord);
    std::size_t colon = line.rfind(':');
    // 0 means this is not the ready line, and the constructor reads on.
    if (ready == std::string::npos || colon == std::string::npos) {
        return 0;
    }
    return std::atoi(line.c_str() + colon + 1);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& serverBinary,
                             std::vector<std::string> extraArguments, std::string database,
                             int port) {
    if (database.empty()) {
        ownDirectory_ = std::make_unique<TempDir>();
        database = (ownDirectory_->path() / "server.db").string();
    }
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    // Tests sign up many players from 127.0.0.1: no limit on sign-ups unless told.
    std::vector<std::string> arguments = {
        serverBinary, "--listen",          listen,    "--db",
        database,     "--argon2-cost",     "minimum", "--signups-per-hour",
        "0",          "--signups-per-day", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // The pointers lead into the strings of arguments, so they are taken after the last insert,
    // which may move those strings.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe for the server");
    }
    // Taken before the fork, so that the child can tell whether its parent is still the same.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test that dies without its destructors must not leave the server behind, holding
        // the test runner's output open.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect would send no signal; the changed parent id
        // shows it.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(serverBinary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        pid_ = -1;
        std::cerr << "cannot start " << serverBinary << '\n';
        return;
    }
    std::FILE* output = ::fdopen(out[0], "r");
    char line[256];
    // Ends without a port if the child exits first, as after a failed execv: the write end is
    // closed here, so fgets then sees the end.
    while (port_ == 0 && std::fgets(line, sizeof line, output) != nullptr) {
        port_ = portOf(line);
    }
    // Started even without a port, because readOutput is what closes the stream.
    reader_ = std::thread([this, output] { readOutput(output); });
    if (port_ == 0) {
        std::cerr << serverBinary << " did not say it was ready\n";
        stop();
    }
}

ServerProcess::~ServerProcess() {
    // Both calls do nothing if the server was stopped before. It has ended by the time
    // ownDirectory_ removes its database.
    stop();
    endOutput();
}

std::string ServerProcess::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Returns the status as waitpid gives it, not the bare exit code: an exit with 1 reads as 256.
// Without a child it is 0.
int ServerProcess::stop() {
    int status = 0;
    if (pid_ <= 0) {
        return status;  // kill(-1) would signal every process of the user
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, &status, 0);
    // Once reaped, the id may go to another process, so it must not be signalled again.
    pid_ = -1;
    endOutput();
    return status;
}

void ServerProcess::killHard() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    endOutput();
}

std::vector<std::string> ServerProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::pair<std::int64_t, std::int64_t>> ServerProcess::settlements() const {
    static const std::regex settled(R"(settled game (\d+): (\d+) bets in \d+\.\d ms)");
    std::vector<std::pair<std::int64_t, std::int64_t>> games;
    for (const std::string& text : lines()) {
        // rfind from position 0 tests only the start of the line.
        if (text.rfind("settled ", 0) != 0) {
            continue;
        }
        std::smatch match;
        if (!std::regex_match(text, match, settled)) {
            throw std::runtime_error("a settlement line that reads otherwise: " + text);
        }
        // "settled game 12: 3 bets in 0.4 ms" becomes {12, 3}.
        games.emplace_back(std::stoll(match[1]), std::stoll(match[2]));
    }
    return games;
}

void ServerProcess::readOutput(std::FILE* stream) {
    char line[256];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        // Locked only after fgets returns, so lines() never waits for the server to print.
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(text));
    }
    std::fclose(stream);
}

// The child is gone, so its end of the pipe is closed and the reader sees the end.
void ServerProcess::endOutput() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

}  // namespace roulette
