#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roulette::server {

class CookieHeader {
  public:
    // The value of the named cookie in a Cookie request header.
    static std::optional<std::string> value(std::string_view header, std::string_view name);
};

}  // namespace roulette::server
