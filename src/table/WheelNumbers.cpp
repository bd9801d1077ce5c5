/*
 * Converts wheel numbers to and from their keys and works out their colours. No colour table is
 * kept here: the red and black sets come from the catalogue's "red" and "black" slots, so both the
 * number colours and the history colours follow the catalogue.
 */
#include "table/WheelNumbers.h"

#include <algorithm>
#include <charconv>

#include "table/SlotCatalogue.h"

namespace roulette {

namespace {

constexpr std::string_view kKeyPrefix = "pt";

bool covers(std::string_view slotKey, unsigned number) {
    // The key must name a catalogue slot, since the result of find is used at once.
    const auto& numbers = SlotCatalogue::find(slotKey)->numbers;
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

}  // namespace

std::string WheelNumbers::numberKey(unsigned number) {
    return std::string(kKeyPrefix) + std::to_string(number);
}

std::optional<unsigned> WheelNumbers::numberFromKey(std::string_view key) {
    if (key.starts_with(kKeyPrefix)) {
        key.remove_prefix(kKeyPrefix.size());
    }
    unsigned number = 0;
    const char* end = key.data() + key.size();
    auto [stop, error] = std::from_chars(key.data(), end, number);
    // Refuses "pt" alone, trailing text as in "pt12x", and overflow. The prefix is optional and
    // the range is not checked, so "99" gives 99.
    if (key.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return number;
}

std::string WheelNumbers::displayText(unsigned number) {
    return number == kDoubleZero ? "00" : std::to_string(number);
}

NumberColor WheelNumbers::colorOf(unsigned number) {
    if (covers("red", number)) {
        return NumberColor::Red;
    }
    if (covers("black", number)) {
        return NumberColor::Black;
    }
    return NumberColor::Green;
}

const std::vector<std::string>& WheelNumbers::blackNoArr() {
    static const std::vector<std::string> keys = [] {
        // The two zeros must stay in front: historyColor tells them from the black numbers by
        // position.
        std::vector<std::string> list{numberKey(0), numberKey(kDoubleZero)};
        for (unsigned number : SlotCatalogue::find("black")->numbers) {
            list.push_back(numberKey(number));
        }
        return list;
    }();
    return keys;
}

HistoryColor WheelNumbers::historyColor(std::string_view key) {
    const auto& keys = blackNoArr();
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
        // A key missing from the list counts as red, even one that names no number.
        return HistoryColor::Red;
    }
    return found - keys.begin() < 2 ? HistoryColor::White : HistoryColor::Black;
}

}  // namespace roulette
