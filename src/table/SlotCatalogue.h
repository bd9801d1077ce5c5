#pragma once

#include <string_view>
#include <vector>

#include "table/BetSlot.h"

namespace roulette {

// The fixed list of bet slots shared by the client and the server.
class SlotCatalogue {
  public:
    static constexpr int kWireSlotCount = 159;

    // The slots that travel on the wire, in index order.
    static const std::vector<BetSlot>& wireSlots();
    // split_0_2 and split_2_37: tiles on the board without a wire field.
    static const std::vector<BetSlot>& boardOnlySlots();
    // A wire or board-only slot by key; nullptr when the key names no slot.
    static const BetSlot* find(std::string_view key);
};

}  // namespace roulette
