#pragma once

#include <semaphore>
#include <string>
#include <string_view>

#include "server/security/PasswordCost.h"

namespace roulette::server {

// Argon2id through libsodium. Each hash takes memLimit bytes, so only a few run at once.
class PasswordHasher {
  public:
    explicit PasswordHasher(PasswordCost cost);

    std::string hash(std::string_view password);
    bool verify(const std::string& hash, std::string_view password);

  private:
    PasswordCost cost_;
    std::counting_semaphore<> slots_;
};

}  // namespace roulette::server
