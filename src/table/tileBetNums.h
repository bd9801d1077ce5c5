#pragma once

#include <string_view>
#include <vector>

namespace roulette {

// The coverage lookup every bet tile runs once, by its own key, when it is created.
class tileBetNums {
  public:
    // A new list of the numbers the slot covers, in catalogue order; empty for an unknown key.
    static std::vector<unsigned> getTileNumbers(std::string_view tileName);
};

}  // namespace roulette
