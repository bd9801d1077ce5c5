/*
 * Keeps the fixed list of chip packages and looks one up by its exact, case-sensitive id.
 */
#include "server/rules/ChipPackage.h"

#include <algorithm>

namespace roulette::server {

const std::vector<ChipPackage>& ChipPackage::all() {
    static const std::vector<ChipPackage> packages{
        {"bronze_pack", "Bronze Pack", "50", 35},
        {"silver_pack", "Silver Pack", "100", 70},
        {"gold_pack", "Gold Pack", "200", 140},
        {"diamond_pack", "Diamond Pack", "500", 350},
        {"platinum_pack", "Platinum Pack", "1000", 700},
    };
    return packages;
}

const ChipPackage* ChipPackage::find(std::string_view itemId) {
    const auto& packages = all();
    auto found = std::find_if(packages.begin(), packages.end(),
                              [&](const ChipPackage& p) { return p.itemId == itemId; });
    // The pointer leads into the static list, so callers do not own it and it stays valid until
    // the program exits; an unknown id gives null.
    return found == packages.end() ? nullptr : &*found;
}

}  // namespace roulette::server
