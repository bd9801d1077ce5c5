#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roulette::server {

// One HTTP response as it goes on the wire, head and body in one string, written directly
// instead of through a message object that is then serialised.
struct WireResponse {
    std::string text;
    bool keepAlive = true;

    // A JSON body with the given status; version is the request's (11 for HTTP/1.1).
    static WireResponse json(unsigned status, unsigned version, bool keepAlive,
                             const std::vector<std::string>& cookies, bool noStore,
                             std::string_view body);
};

}  // namespace roulette::server
