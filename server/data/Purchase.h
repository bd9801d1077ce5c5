/*
 * Carries one order between callers and PurchaseTable, which fills it by position, so field order
 * must match its SELECT.
 */
#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

struct Purchase {
    std::string orderId;
    std::int64_t uid = 0;
    std::string itemId;
    std::string title;
    std::string price;
    std::int64_t chips = 0;
    std::string purchaseTime;
    std::string purchaseToken;
    std::int64_t creditedAt = 0;
};

}  // namespace roulette::server
