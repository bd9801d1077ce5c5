#pragma once

#include <cstddef>
#include <string_view>

namespace roulette::server {

// Argon2id limits for new password hashes; a stored hash carries its own.
struct PasswordCost {
    unsigned long long opsLimit;
    std::size_t memLimit;

    static PasswordCost interactive();
    static PasswordCost moderate();
    static PasswordCost minimum();  // for tests only: fast and weak
    // "interactive", "moderate" or "minimum"; throws std::invalid_argument otherwise.
    static PasswordCost named(std::string_view name);
};

}  // namespace roulette::server
