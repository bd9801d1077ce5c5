#pragma once

#include <cstdint>

#include "server/core/Form.h"
#include "server/rules/Stakes.h"

namespace roulette::server {

// A bet write request, checked field by field before anything is written.
struct BetSubmission {
    static constexpr std::int64_t kChipUnit = 5;
    static constexpr std::int64_t kMaxStake = 5495;  // the most the board can stack on one slot

    std::int64_t gameId = 0;
    Stakes stakes;

    // Refuses unknown fields, missing or malformed stakes and a total that the stakes do not add
    // up to.
    static BetSubmission fromForm(const Form& form);
};

}  // namespace roulette::server
