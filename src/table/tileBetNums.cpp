/*
 * Finds a slot by key and hands back a copy of its covered numbers.
 */
#include "table/tileBetNums.h"

#include "table/SlotCatalogue.h"

namespace roulette {

std::vector<unsigned> tileBetNums::getTileNumbers(std::string_view tileName) {
    const BetSlot* slot = SlotCatalogue::find(tileName);
    return slot ? slot->numbers : std::vector<unsigned>{};
}

}  // namespace roulette
