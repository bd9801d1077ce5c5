#pragma once

#include <httplib.h>

#include <filesystem>

#include "server/support/LoopbackClient.h"

namespace roulette::server::test {

// An HTTPS client of a balancer on this machine: keep-alive, the certificate checked against the
// given CA file and the address, the loopback client's generous time limits.
class TlsLoopbackClient : public httplib::SSLClient {
  public:
    TlsLoopbackClient(int port, const std::filesystem::path& caFile)
        : httplib::SSLClient("127.0.0.1", port) {
        set_ca_cert_path(caFile.c_str());
        enable_server_certificate_verification(true);
        set_keep_alive(true);
        set_connection_timeout(LoopbackClient::kLimitSeconds);
        set_read_timeout(LoopbackClient::kLimitSeconds);
        set_write_timeout(LoopbackClient::kLimitSeconds);
    }
};

}  // namespace roulette::server::test
