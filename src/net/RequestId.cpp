#include "net/RequestId.h"

#include <cstdint>
#include <random>

namespace roulette {

// std::random_device draws from the system's own source (getrandom() on Linux, the browser's
// crypto.getRandomValues() under emscripten), which no seed of ours can repeat in another app.
std::string RequestId::fresh() {
    constexpr const char* kDigits = "0123456789abcdef";
    std::random_device source;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int shift = 28; shift >= 0; shift -= 4) {
            id += kDigits[(bits >> shift) & 0xF];
        }
    }
    return id;
}

}  // namespace roulette
