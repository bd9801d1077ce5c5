#pragma once

#include <string_view>

#include "table/BetSlot.h"

namespace roulette {

// What the info line says a slot pays while a chip hovers over it.
class PayoutText {
  public:
    static std::string_view forKind(SlotKind kind);
};

}  // namespace roulette
