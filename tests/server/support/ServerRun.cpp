/*
 * Starts the server as a forked child, learns its port from its standard output and collects its
 * exit status. The constructor reads the child's output through a pipe until the port turns up or
 * the output ends. stop signals and reaps the child once and afterwards returns the stored status.
 * Standard error goes to a file in the run's temporary directory, which can be read while the
 * server runs and after it.
 */
#include "server/support/ServerRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace roulette::server::test {

namespace {

constexpr const char* kInherited[] = {"ROULETTE_DB", "CREDENTIALS_DIRECTORY", "PGPASSWORD",
                                      "PGPASSFILE"};

// Runs in the child and never returns: execv replaces the process, or _exit gives status 127
// without running the exit handlers and flushing the buffers copied from the parent. The
// parent-death signal set first stays in force across execv.
[[noreturn]] void runChild(const std::string& binary, std::vector<std::string>& arguments,
                           const ServerRun::Environment& environment, int out,
                           const std::string& errorFile) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const char* name : kInherited) {
        ::unsetenv(name);
    }
    // After the clearing, so that a test can still supply one of the cleared names.
    for (const auto& [name, value] : environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    // execv wants a null-terminated array of mutable pointers; they point into binary and
    // arguments, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

// The port of "roulette-server ready on HOST:PORT", or 0.
int readyPort(const std::string& line) {
    if (line.find("ready on ") == std::string::npos) {
        return 0;
    }
    // The last ':' is the one before the port, even if the host contains colons: "[::1]:8080"
    // gives 8080.
    return std::atoi(line.c_str() + line.rfind(':') + 1);
}

}  // namespace

ServerRun::ServerRun(const std::string& binary, std::vector<std::string> arguments,
                     const Environment& environment) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe for the server");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(out[0]);
        runChild(binary, arguments, environment, out[1], (directory_.path() / "stderr").string());
    }
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + binary);
    }
    // Until the ready line, or the end of its output when it stops first.
    std::FILE* output = ::fdopen(out[0], "r");
    char line[512];
    // The output can end only because the parent has closed its own copy of the write end;
    // otherwise fgets would wait forever for a child that is gone.
    while (port_ == 0 && std::fgets(line, sizeof line, output) != nullptr) {
        port_ = readyPort(line);
    }
    std::fclose(output);
    // Without a port the child is reaped at once, so its exit status is known when the constructor
    // returns.
    if (port_ == 0) {
        stop();
    }
}

ServerRun::~ServerRun() {
    stop();
}

int ServerRun::stop() {
    // The guard matters beyond repeated calls: kill with a pid of -1 would signal every process
    // that the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Death by a signal is reported the way shells do it: SIGTERM, 15, gives 143.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
    }
    return status_;
}

std::string ServerRun::errors() const {
    std::ifstream file(directory_.path() / "stderr");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace roulette::server::test
