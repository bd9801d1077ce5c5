#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

#include "server/support/LoopbackClient.h"

namespace roulette::server::test {

// An HTTPS client of a balancer on this machine: keep-alive, the certificate checked against the
// given CA file and the address, the loopback client's generous time limits. Its connections
// come from the given loopback address (127.0.0.0/8), as players' would from addresses of their
// own.
class TlsLoopbackClient : public httplib::SSLClient {
  public:
    TlsLoopbackClient(int port, const std::filesystem::path& caFile,
                      const std::string& from = "127.0.0.1")
        : httplib::SSLClient("127.0.0.1", port) {
        set_ca_cert_path(caFile.c_str());
        enable_server_certificate_verification(true);
        set_keep_alive(true);
        set_connection_timeout(LoopbackClient::kLimitSeconds);
        set_read_timeout(LoopbackClient::kLimitSeconds);
        set_write_timeout(LoopbackClient::kLimitSeconds);
        set_socket_options([from](socket_t socket) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            if (inet_pton(AF_INET, from.c_str(), &source.sin_addr) == 1) {
                ::bind(socket, reinterpret_cast<const sockaddr*>(&source), sizeof source);
            }
        });
    }
};

}  // namespace roulette::server::test
