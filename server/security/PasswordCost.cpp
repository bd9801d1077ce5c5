/*
 * Maps a cost name to a pair of libsodium limits, one for computation and one for memory. The two
 * values belong together, so each level takes both from the same libsodium preset.
 */
#include "server/security/PasswordCost.h"

#include <sodium.h>

#include <stdexcept>
#include <string>

namespace roulette::server {

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::moderate() {
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

PasswordCost PasswordCost::minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordCost PasswordCost::named(std::string_view name) {
    if (name == "interactive") {
        return interactive();
    }
    if (name == "moderate") {
        return moderate();
    }
    if (name == "minimum") {
        return minimum();
    }
    // Names match exactly, so "Moderate" ends here too; an unknown name is never replaced by a
    // default.
    throw std::invalid_argument("unknown password cost " + std::string(name));
}

}  // namespace roulette::server
