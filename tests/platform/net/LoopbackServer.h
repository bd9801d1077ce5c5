/*
 * Gives network tests a live HTTP server and, apart from it, a port number with no listener. A
 * test adds its routes, then calls start(), which binds a port, listens on a thread of its own and
 * returns once the server runs. The port and the addresses built from it mean something from then
 * on.
 */
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace roulette {

// A real HTTP server on 127.0.0.1 at a port of the system's choosing, for one test.
class LoopbackServer {
  public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }

    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("no loopback port for the test server");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // An httplib stop acts on a running server, so returning sooner could let an early stop go
        // unheard and leave the join waiting.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }

    void stop() {
        server_.stop();
        // Lets the destructor call this again after a test has, or when start never ran.
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port that nothing listens on.
inline int closedLoopbackPort() {
    int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socketFd < 0 || ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no loopback port for the test");
    }
    ::close(socketFd);
    return ntohs(address.sin_port);
}

}  // namespace roulette
