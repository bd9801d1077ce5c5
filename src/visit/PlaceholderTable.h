#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace roulette {

inline constexpr std::uint32_t kPlaceholderColor = 0x666666;
inline constexpr std::uint32_t kTypedColor = 0x000000;

// A watched input field: its instance name, the grey text it shows while empty, and whether
// it masks what is typed.
struct PlaceholderRow {
    std::string_view field;
    std::string_view placeholder;
    bool password;
};

// Null for a field that is not watched.
const PlaceholderRow* placeholderFor(std::string_view fieldName);
// The order in which the focus-out rule looks at the fields of one screen or page.
std::size_t placeholderRank(std::string_view fieldName);
// Any of the placeholder texts, not only a field's own.
bool isPlaceholderText(std::string_view text);

}  // namespace roulette
