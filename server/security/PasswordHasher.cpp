/*
 * Hashes and checks passwords while semaphores bound how many run. SlotGuard holds a place and
 * counts it for the length of a call: verify takes a shared place, hash one of its own kind as
 * well.
 */
#include "server/security/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace roulette::server {

namespace {

template <typename Slots, typename Count>
class SlotGuard {
  public:
    SlotGuard(Slots& slots, Count& inFlight) : slots_(slots), inFlight_(inFlight) {
        slots_.acquire();
        inFlight_.enter();
    }
    ~SlotGuard() {
        // Counted out before the place is freed, so the next holder cannot push the count above
        // the limit.
        inFlight_.leave();
        slots_.release();
    }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

  private:
    Slots& slots_;
    Count& inFlight_;
};

}  // namespace

PasswordHasher::PasswordHasher(PasswordCost cost) : cost_(cost) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to start");
    }
}

std::string PasswordHasher::hash(std::string_view password) {
    // The hash place comes first: a hash still waiting for one must not already sit on a shared
    // place.
    SlotGuard hashGuard(hashSlots_, hashes_);
    SlotGuard guard(slots_, all_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit) !=
        0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) {
    SlotGuard guard(slots_, all_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::InFlight::enter() {
    started_.fetch_add(1);
    int running = now_.fetch_add(1) + 1;
    int most = most_.load();
    // A failed exchange reloads most, so the loop ends once another thread has recorded as many.
    while (running > most && !most_.compare_exchange_weak(most, running)) {
    }
}

}  // namespace roulette::server
