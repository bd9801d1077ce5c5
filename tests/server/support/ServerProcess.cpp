/*
 * Starts a server binary, learns its port from its standard output and later stops it by signal.
 * The constructor reads the pipe itself up to the ready line, then hands the stream to a thread
 * that collects the remaining lines under the mutex. Stopping goes in a fixed order: signal, reap
 * the child, then join the reader, which ends when the pipe does.
 */
#include "server/support/ServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

namespace roulette::server::test {

ServerProcess::ServerProcess(const std::string& binary, const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv needs the closing null pointer. The other pointers borrow from the caller's strings,
    // which outlive the fork.
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(binary.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // With this write end left open in the parent, the reader would never see the end of the
    // output.
    close(out[1]);
    std::FILE* stream = fdopen(out[0], "r");
    char line[256];
    while (port_ == 0 && std::fgets(line, sizeof line, stream) != nullptr) {
        std::string text(line);
        std::size_t ready = text.find("ready on ");
        if (ready != std::string::npos) {
            port_ = std::stoi(text.substr(text.rfind(':') + 1));
        }
    }
    // Started even without a port, because the reader closes the stream. terminate() then joins it
    // before the throw, as destroying a joinable thread would abort the program.
    reader_ = std::thread([this, stream] { readOutput(stream); });
    if (port_ == 0) {
        terminate();
        throw std::runtime_error(binary + " did not say it was ready");
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        terminate();
    }
    endOutput();
}

void ServerProcess::killHard() {
    if (pid_ <= 0) {
        return;  // kill(-1) would signal every process of the user
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    endOutput();
}

// Returns the raw status from waitpid, to be read with WIFEXITED and its kin, or 0 when the child
// was already stopped.
int ServerProcess::terminate() {
    int status = 0;
    if (pid_ <= 0) {
        return status;
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    endOutput();
    return status;
}

std::vector<std::string> ServerProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::pair<std::int64_t, std::int64_t>> ServerProcess::settlements() const {
    static const std::regex settled(R"(settled game (\d+): (\d+) bets in \d+\.\d ms)");
    std::vector<std::pair<std::int64_t, std::int64_t>> games;
    for (const std::string& text : lines()) {
        if (text.rfind("settled ", 0) != 0) {
            continue;
        }
        std::smatch match;
        if (!std::regex_match(text, match, settled)) {
            throw std::runtime_error("a settlement line that reads otherwise: " + text);
        }
        // "settled game 12: 3 bets in 0.4 ms" becomes the pair 12 and 3.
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

}  // namespace roulette::server::test
