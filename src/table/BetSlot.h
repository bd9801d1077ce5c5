#pragma once

#include <string>
#include <vector>

namespace roulette {

enum class SlotKind {
    Straight,
    Split,
    Trio,
    Street,
    Corner,
    FiveLine,
    SixLine,
    Column,
    Dozen,
    Low,
    High,
    Odd,
    Even,
    Red,
    Black
};

// One named place on the table where a stake can lie. Wheel number 37 stands for 00.
struct BetSlot {
    std::string key;
    int index;  // position in every list of stakes; -1 for the two board-only splits
    SlotKind kind;
    std::vector<unsigned> numbers;
    unsigned multiplier;  // win points = stake * multiplier
};

}  // namespace roulette
