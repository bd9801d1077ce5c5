#pragma once

#include <string>

namespace roulette {

// Finds the font file of a family through fontconfig.
class FontLocator {
  public:
    // The best installed match for the family; DejaVu Sans from its usual place when fontconfig
    // finds nothing.
    static std::string find(const std::string& family, bool bold);
};

}  // namespace roulette
