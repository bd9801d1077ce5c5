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
};

}  // namespace roulette::server
