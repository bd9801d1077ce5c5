/*
 * Makes random session tokens and the digests under which they are stored.
 */
#include "server/security/SessionToken.h"

#include <sodium.h>

#include "server/security/Hex.h"

namespace roulette::server {

std::string SessionToken::generate() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 bytes become 64 hex characters, which need no escaping in a cookie.
    return Hex::of(bytes, sizeof bytes);
}

// The same token always gives the same digest, so a session can be looked up by it.
std::string SessionToken::hashOf(std::string_view token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return Hex::of(digest, sizeof digest);
}

}  // namespace roulette::server
