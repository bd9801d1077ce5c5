/*
 * Writes a file and a configuration into the given directory, starts nginx on them as a child
 * process and returns from the constructor only once the port accepts connections. The order
 * matters: the file and the finished configuration must be on disk before the child starts.
 */
#include "NginxBaseline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/balancer/LoopbackPorts.h"
#include "server/balancer/ProgramSearch.h"

namespace roulette::server::load {

using test::acceptsOnLoopback;
using test::freeLoopbackPort;

std::optional<std::filesystem::path> NginxBaseline::find() {
    return test::findProgram("nginx");
}

NginxBaseline::NginxBaseline(const std::filesystem::path& program,
                             const std::filesystem::path& directory, const std::string& fileBody,
                             int port) {
    std::filesystem::create_directories(directory / "www");
    std::ofstream(directory / "www" / filePath(), std::ios::binary) << fileBody;
    port_ = port > 0 ? port : freeLoopbackPort();
    const passwd* user = ::getpwuid(::geteuid());
    std::string d = directory.string();
    std::ofstream config(directory / "nginx.conf");
    // Started as root, nginx runs its workers under another account by default, which may not be
    // able to read this directory. For other users the directive has no effect, so it is left out.
    if (::geteuid() == 0 && user != nullptr) {
        config << "user " << user->pw_name << ";\n";
    }
    config << "daemon off;\nworker_processes auto;\nworker_rlimit_nofile 20000;\n"
           << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log warn;\n"
           << "events { worker_connections 20000; }\n"
           << "http {\n  access_log off;\n  default_type application/json;\n"
           << "  keepalive_requests 10000000;\n  keepalive_timeout 120s;\n"
           << "  client_body_temp_path " << d << "/body;\n"
           << "  proxy_temp_path " << d << "/proxy;\n"
           << "  fastcgi_temp_path " << d << "/fastcgi;\n"
           << "  uwsgi_temp_path " << d << "/uwsgi;\n"
           << "  scgi_temp_path " << d << "/scgi;\n"
           << "  server {\n    listen 127.0.0.1:" << port_ << " backlog=4096;\n"
           << "    root " << d << "/www;\n  }\n}\n";
    // Flushes the text to disk; otherwise nginx could read a cut-off configuration.
    config.close();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{program.string(), "-p", d, "-c", d + "/nginx.conf", "-e",
                                 d + "/error.log"},
        directory / "stderr.log");
    // Waits up to 100 times 50 ms, about five seconds, and gives up early if the process has
    // ended, for example because the port was taken.
    for (int i = 0; i < 100 && !acceptsOnLoopback(port_); ++i) {
        if (!process_->running()) {
            throw std::runtime_error("nginx did not start; see " + d + "/error.log");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!acceptsOnLoopback(port_)) {
        throw std::runtime_error("nginx does not answer on port " + std::to_string(port_));
    }
}

}  // namespace roulette::server::load
