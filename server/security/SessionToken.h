#pragma once

#include <string>
#include <string_view>

namespace roulette::server {

// A session cookie's value: 32 random bytes in hex. Only its SHA-256 is kept on the server.
class SessionToken {
  public:
    static std::string generate();
    static std::string hashOf(std::string_view token);
};

}  // namespace roulette::server
