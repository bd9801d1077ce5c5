#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/core/Form.h"

namespace roulette::server {

// The client's own number for a request that must not be applied twice: 128 random bits as 32
// lower-case hex digits in the field request_id.
class RequestId {
  public:
    static constexpr std::string_view kField = "request_id";
    static constexpr std::size_t kDigits = 32;

    static bool wellFormed(std::string_view text);
    // None when the form has no such field; refuses one of another shape.
    static std::optional<std::string> of(const Form& form);
};

}  // namespace roulette::server
