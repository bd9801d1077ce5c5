#pragma once

#include <optional>
#include <string>

namespace roulette::server {

struct RequestContext {
    std::optional<std::string> sessionToken;
    std::string address;
    // The target had a query string, which every proxy's access log keeps: a password in it
    // would be written down.
    bool hasQuery = false;
    // The player reached a trusted proxy in front over TLS, so its cookies may be kept to TLS.
    bool overTls = false;
};

}  // namespace roulette::server
