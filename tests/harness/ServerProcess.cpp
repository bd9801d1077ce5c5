/*
 * Starts the server with its standard output on a pipe and reads that pipe until a line names the
 * port in use. The constructor blocks until then or until the output ends, and a port still at
 * zero afterwards means that no ready line came. The process id is kept apart from the port, so
 * stop can also end a server that started but never became ready.
 */
#include "harness/ServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

extern char** environ;

namespace roulette {

namespace {

constexpr const char* kReadyWord = "ready on ";

// mkdtemp replaces the X's in the string's own buffer, so pattern holds the real directory name
// afterwards.
std::filesystem::path freshDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roulette-srv-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory for the server");
    }
    return pattern;
}

// The port from "roulette-server ready on 127.0.0.1:PORT".
int portOf(const std::string& line) {
    std::size_t ready = line.find(kReadyWord);
    std::size_t colon = line.rfind(':');
    if (ready == std::string::npos || colon == std::string::npos) {
        return 0;
    }
    return std::atoi(line.c_str() + colon + 1);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& serverBinary,
                             std::vector<std::string> extraArguments)
    : directory_(freshDirectory()) {
    // Port 0 lets the system choose a free port, which is why the real one has to be read back
    // from the output.
    std::vector<std::string> arguments = {
        serverBinary,    "--listen", "127.0.0.1:0", "--db", (directory_ / "server.db").string(),
        "--argon2-cost", "minimum"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // These pointers lead into the strings of arguments, so that vector must not change before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe for the server");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int failed = posix_spawn(&pid_, serverBinary.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next: left open, it would keep fgets waiting forever on a
    // server that died without a ready line.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        ::close(out[0]);
        pid_ = -1;
        std::cerr << "cannot start " << serverBinary << '\n';
        return;
    }
    FILE* output = ::fdopen(out[0], "r");
    char line[256];
    while (port_ == 0 && std::fgets(line, sizeof line, output) != nullptr) {
        port_ = portOf(line);
    }
    std::fclose(output);
}

ServerProcess::~ServerProcess() {
    stop();
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do. The server has been waited for by now.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string ServerProcess::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Waits for the process to exit, then resets the id, so a second call, such as the destructor's
// after an explicit stop, does nothing.
void ServerProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

}  // namespace roulette
