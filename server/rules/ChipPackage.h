#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roulette::server {

// The five packages sold in the store; the chips credited for a purchase come from here, never
// from the request.
struct ChipPackage {
    std::string itemId;
    std::string title;
    std::string price;
    std::int64_t chips;

    static const std::vector<ChipPackage>& all();
    static const ChipPackage* find(std::string_view itemId);
};

}  // namespace roulette::server
