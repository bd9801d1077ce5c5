/*
 * Checks the conversions between wheel numbers, slot keys, display text and colours. Numbers run
 * from 0 to 37, with 37 as the double zero, and the catalogue is consulted to see that each key
 * names a slot covering just that number.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "table/SlotCatalogue.h"
#include "table/WheelNumbers.h"

namespace roulette {
namespace {

TEST(WheelNumbers, NumberKeysRoundTripForEveryWheelNumber) {
    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        const std::string key = WheelNumbers::numberKey(number);
        EXPECT_EQ(WheelNumbers::numberFromKey(key), number) << key;
        ASSERT_NE(SlotCatalogue::find(key), nullptr) << key;
        EXPECT_EQ(SlotCatalogue::find(key)->numbers, std::vector<unsigned>{number}) << key;
    }
    EXPECT_EQ(WheelNumbers::numberKey(37), "pt37");
}

TEST(WheelNumbers, ReadsAKeyBackByDeletingThePrefix) {
    struct Case {
        const char* key;
        std::optional<unsigned> number;
    };
    // Reading a key is purely textual. A missing prefix is accepted, so "17" gives 17, and the
    // wheel's range is not applied, so "pt99" gives 99. Signs, spaces, trailing letters, no digits
    // at all and a value too large for unsigned give no number.
    const std::vector<Case> cases{
        {"pt0", 0u},  {"pt37", 37u}, {"pt5", 5u},   {"17", 17u},
        {"pt", {}},   {"", {}},      {"ptx", {}},   {"pt-1", {}},
        {"pt3a", {}}, {"pt 3", {}},  {"pt99", 99u}, {"pt99999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelNumbers::numberFromKey(c.key), c.number) << c.key;
    }
}

TEST(WheelNumbers, ShowsDoubleZeroAsTwoZeros) {
    EXPECT_EQ(WheelNumbers::displayText(37), "00");
    EXPECT_EQ(WheelNumbers::displayText(0), "0");
    EXPECT_EQ(WheelNumbers::displayText(36), "36");
}

TEST(WheelNumbers, ColoursFollowTheRedAndBlackSlots) {
    // Written out here rather than taken from the catalogue, so the two are compared
    // independently. Any number not in this list and not a zero must be black.
    const std::vector<unsigned> red{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                    19, 21, 23, 25, 27, 30, 32, 34, 36};
    for (unsigned number = 0; number <= 37; ++number) {
        NumberColor expected = NumberColor::Black;
        if (number == 0 || number == 37) {
            expected = NumberColor::Green;
        } else if (std::ranges::find(red, number) != red.end()) {
            expected = NumberColor::Red;
        }
        EXPECT_EQ(WheelNumbers::colorOf(number), expected) << number;
    }
}

TEST(WheelNumbers, BlackNoArrListsZerosThenBlackNumbersAscending) {
    // Order counts: 0 and 37 lead, then the 18 black numbers rising.
    const std::vector<std::string> expected{"pt0",  "pt37", "pt2",  "pt4",  "pt6",  "pt8",  "pt10",
                                            "pt11", "pt13", "pt15", "pt17", "pt20", "pt22", "pt24",
                                            "pt26", "pt28", "pt29", "pt31", "pt33", "pt35"};
    EXPECT_EQ(WheelNumbers::blackNoArr(), expected);
}

// The history uses its own colours: zeros are white here, whereas colorOf makes them green.
TEST(WheelNumbers, HistoryColourIsWhiteForZerosBlackForBlackAndRedOtherwise) {
    struct Case {
        const char* key;
        HistoryColor colour;
    };
    const std::vector<Case> cases{
        {"pt0", HistoryColor::White},  {"pt37", HistoryColor::White}, {"pt2", HistoryColor::Black},
        {"pt35", HistoryColor::Black}, {"pt1", HistoryColor::Red},    {"pt36", HistoryColor::Red},
        {"pt12", HistoryColor::Red},   {"pt11", HistoryColor::Black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelNumbers::historyColor(c.key), c.colour) << c.key;
    }
}

}  // namespace
}  // namespace roulette
