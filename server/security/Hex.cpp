/*
 * Encodes bytes as lower-case hex through libsodium: 0A FF becomes "0aff".
 */
#include "server/security/Hex.h"

#include <sodium.h>

namespace roulette::server {

std::string Hex::of(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL, which pop_back removes afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace roulette::server
