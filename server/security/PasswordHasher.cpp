/*
 * Hashes and checks passwords with libsodium, letting a limited number of threads work at once.
 * Both operations take a slot from one shared semaphore and block until one is free.
 */
#include "server/security/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace roulette::server {

namespace {

std::ptrdiff_t concurrentHashes() {
    // hardware_concurrency may return 0 when the count is unknown; without the minimum, no hash
    // could ever start.
    return std::max<std::ptrdiff_t>(2, std::thread::hardware_concurrency());
}

// Gives the slot back on every way out, including the throw in hash.
class SlotGuard {
  public:
    explicit SlotGuard(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    ~SlotGuard() { slots_.release(); }

  private:
    std::counting_semaphore<>& slots_;
};

}  // namespace

PasswordHasher::PasswordHasher(PasswordCost cost) : cost_(cost), slots_(concurrentHashes()) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to start");
    }
}

std::string PasswordHasher::hash(std::string_view password) {
    SlotGuard guard(slots_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit) !=
        0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    // The result is NUL-terminated text that holds the salt and the limits, which is why verify
    // needs no cost.
    return out;
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) {
    SlotGuard guard(slots_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace roulette::server
