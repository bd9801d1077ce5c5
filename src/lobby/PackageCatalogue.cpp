/*
 * Holds the fixed table of chip packages and looks one up by its store item id, for building the
 * buy buttons and describing a purchase to the server.
 */
#include "lobby/PackageCatalogue.h"

namespace roulette {

const std::array<PackageCatalogue::Pack, PackageCatalogue::kCount>& PackageCatalogue::packs() {
    // Static storage keeps the pointers returned by find() valid after the call. A pack's chip
    // count also appears in its description, so the two must change together.
    static constexpr std::array<Pack, kCount> kPacks{{
        {"mc_1.buy_btn", "bronze_pack", "Bronze Pack", "You can get 35 virtual chips to play.",
         "50", 35},
        {"mc_2.buy_btn", "silver_pack", "Silver Pack", "You can get 70 virtual chips to play.",
         "100", 70},
        {"mc_3.buy_btn", "gold_pack", "Gold Pack", "You can get 140 virtual chips to play.", "200",
         140},
        {"mc_4.buy_btn", "diamond_pack", "Diamond Pack", "You can get 350 virtual chips to play.",
         "500", 350},
        {"mc_5.buy_btn", "platinum_pack", "Platinum Pack", "You can get 700 virtual chips to play.",
         "1000", 700},
    }};
    return kPacks;
}

const PackageCatalogue::Pack* PackageCatalogue::find(const std::string& itemId) {
    for (const Pack& pack : packs()) {
        // Compares the text, not the pointer: "gold_pack" finds the third entry, worth 140 chips.
        if (itemId == pack.itemId) {
            return &pack;
        }
    }
    return nullptr;
}

}  // namespace roulette
