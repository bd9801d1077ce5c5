#pragma once

#include <string>

namespace roulette {

// The app's own number for a request that must not be applied twice (a transfer, a purchase
// report), sent in the field request_id: a retry that carries the same id is answered by the
// server with its first answer and applies nothing again.
class RequestId {
  public:
    static constexpr const char* kField = "request_id";

    // 128 bits from the system's random source as 32 lower-case hex digits.
    static std::string fresh();
};

}  // namespace roulette
