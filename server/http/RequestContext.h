/*
 * Carries the cookie's session token and the client's address to an endpoint.
 */
#pragma once

#include <optional>
#include <string>

namespace roulette::server {

struct RequestContext {
    std::optional<std::string> sessionToken;
    std::string address;
};

}  // namespace roulette::server
