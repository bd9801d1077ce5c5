/*
 * Holds the stakes of one bet as a list of key and amount, works out the total and the win, and
 * converts the list to and from a JSON object. Zero stakes are dropped on entry, from JSON too.
 */
#include "server/rules/Stakes.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "table/SlotCatalogue.h"

namespace roulette::server {

// Does not merge: a key should be added once, as on() reads its first entry while total() sums
// them all.
void Stakes::add(std::string key, std::int64_t stake) {
    if (stake != 0) {
        entries_.emplace_back(std::move(key), stake);
    }
}

std::int64_t Stakes::on(std::string_view key) const {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& entry) { return entry.first == key; });
    return found == entries_.end() ? 0 : found->second;
}

std::int64_t Stakes::total() const {
    std::int64_t sum = 0;
    for (const auto& [key, stake] : entries_) {
        sum += stake;
    }
    return sum;
}

std::int64_t Stakes::winFor(unsigned number) const {
    std::int64_t win = 0;
    for (const auto& [key, stake] : entries_) {
        const BetSlot* slot = SlotCatalogue::find(key);
        if (slot != nullptr &&
            std::find(slot->numbers.begin(), slot->numbers.end(), number) != slot->numbers.end()) {
            // Covering slots add up: stakes of 10 and 5 at multipliers 36 and 2 pay 360 + 10 =
            // 370.
            win += stake * slot->multiplier;
        }
    }
    return win;
}

std::string Stakes::toJson() const {
    // Starting from an object makes an empty bet "{}" and not "null".
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, stake] : entries_) {
        object[key] = stake;
    }
    return object.dump();
}

Stakes Stakes::fromJson(std::string_view json) {
    Stakes stakes;
    const nlohmann::json object = nlohmann::json::parse(json);
    for (const auto& [key, stake] : object.items()) {
        stakes.add(key, stake.get<std::int64_t>());
    }
    return stakes;
}

}  // namespace roulette::server
