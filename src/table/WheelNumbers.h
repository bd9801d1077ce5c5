#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roulette {

enum class NumberColor { Green, Red, Black };
enum class HistoryColor { White, Black, Red };

// Wheel numbers 0..37 (37 is 00): their keys, texts and colours.
class WheelNumbers {
  public:
    static constexpr unsigned kDoubleZero = 37;

    // "pt" followed by the number: the server's name of a number and its straight slot.
    static std::string numberKey(unsigned number);
    // The number after deleting "pt"; nullopt when what is left is not a whole number.
    static std::optional<unsigned> numberFromKey(std::string_view key);
    // The number as the player reads it: 37 shows as "00".
    static std::string displayText(unsigned number);

    static NumberColor colorOf(unsigned number);

    // "pt0", "pt37", then the black numbers' keys in ascending order.
    static const std::vector<std::string>& blackNoArr();
    // Colour of a recent-numbers entry by its place in blackNoArr.
    static HistoryColor historyColor(std::string_view key);
};

}  // namespace roulette
