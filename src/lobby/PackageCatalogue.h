#pragma once

#include <array>
#include <string>

namespace roulette {

// The five chip packages of page 5, in the order of their buy buttons.
class PackageCatalogue {
  public:
    struct Pack {
        const char* button;  // below packagecontainer_mc
        const char* itemId;  // the store's product id
        const char* title;
        const char* description;
        const char* price;  // a text without a currency
        double chips;
    };
    static constexpr std::size_t kCount = 5;

    static const std::array<Pack, kCount>& packs();
    // None for an item id that is not one of the five.
    static const Pack* find(const std::string& itemId);
};

}  // namespace roulette
