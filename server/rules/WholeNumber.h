#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace roulette::server {

// Whole numbers as the client sends them: decimal digits only, no sign, no point.
class WholeNumber {
  public:
    static constexpr std::size_t kMaxDigits = 15;
    static std::optional<std::int64_t> parse(std::string_view text);
    // Game ids may be negative only on a clock set before 1970; accept a leading minus.
    static std::optional<std::int64_t> parseSigned(std::string_view text);
};

}  // namespace roulette::server
