#include "server/support/ServerProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256];
    while (port_ == 0 && std::fgets(line, sizeof line, stream) != nullptr) {
        std::string text(line);
        std::size_t ready = text.find("ready on ");
        if (ready != std::string::npos) {
            port_ = std::stoi(text.substr(text.rfind(':') + 1));
        }
    }
    std::fclose(stream);
    if (port_ == 0) {
        terminate();
        throw std::runtime_error(binary + " did not say it was ready");
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        terminate();
    }
}

void ServerProcess::killHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ServerProcess::terminate() {
    int status = 0;
    kill(pid_, SIGTERM);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

}  // namespace roulette::server::test
