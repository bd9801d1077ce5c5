#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

struct LedgerEntry {
    std::int64_t createdAt = 0;
    std::string kind;
    std::int64_t amount = 0;  // signed: what the balance moved by
    std::int64_t balanceAfter = 0;
    std::string counterparty;
    std::string reference;
};

}  // namespace roulette::server
