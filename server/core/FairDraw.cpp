/*
 * Derives a game's seed from the secret and its id, and from that seed the published hash and the
 * drawn number. Nothing is stored per game, so the same secret and id give the same draw again.
 */
#include "server/core/FairDraw.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "server/security/Hex.h"

namespace roulette::server {

FairDraw::FairDraw(std::vector<unsigned char> secret) : secret_(std::move(secret)) {
    // Checks the member, because the parameter has already been moved from.
    if (secret_.size() < 32) {
        throw std::invalid_argument("the draw secret must hold at least 32 bytes");
    }
}

FairDraw::Seed FairDraw::seed(std::int64_t gameId) const {
    std::string message = std::to_string(gameId);
    Seed out{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(),
             &length) == nullptr ||
        length != out.size()) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return out;
}

std::string FairDraw::seedHex(std::int64_t gameId) const {
    return hexOf(seed(gameId));
}

std::string FairDraw::seedHashHex(std::int64_t gameId) const {
    return hashHexOf(seed(gameId));
}

std::string FairDraw::hexOf(const Seed& s) {
    return Hex::of(s.data(), s.size());
}

std::string FairDraw::hashHexOf(const Seed& s) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(s.data(), s.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex::of(digest, length);
}

unsigned FairDraw::number(std::int64_t gameId) const {
    return numberOfSeed(seed(gameId));
}

unsigned FairDraw::numberOfSeed(const Seed& seed) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | seed[i];
    }
    // First bytes 0, 0, 0, 0, 0, 0, 1, 2 make 258, and 258 % 38 = 30. The bias is negligible,
    // since each number has about 4.9e17 of the 2^64 values.
    return static_cast<unsigned>(value % 38);
}

std::string FairDraw::numberKey(unsigned number) {
    return "pt" + std::to_string(number);
}

}  // namespace roulette::server
