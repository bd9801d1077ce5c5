/*
 * Checks the table of bets against American roulette layout, partly by listed values and partly by
 * rules worked out from each number's place on the grid. Wire slots have an index equal to their
 * position, while the two board-only splits carry -1 and are reached by key. Most checks go
 * through allSlots, which joins both lists, so a slot added to either one shifts the counts here.
 * 37 stands for the double zero throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "table/SlotCatalogue.h"

namespace roulette {
namespace {

// Copies the wire list and appends the board-only slots, so wire slots keep their positions at the
// front and the catalogue's own lists stay untouched.
std::vector<BetSlot> allSlots() {
    std::vector<BetSlot> slots = SlotCatalogue::wireSlots();
    const auto& boardOnly = SlotCatalogue::boardOnlySlots();
    slots.insert(slots.end(), boardOnly.begin(), boardOnly.end());
    return slots;
}

// Scans the number lists rather than the key text, so a key naming a number its slot does not
// cover is caught. The result is a set, which makes the comparison independent of catalogue order.
std::set<std::string> keysCovering(unsigned number) {
    std::set<std::string> keys;
    for (const auto& slot : allSlots()) {
        if (std::ranges::find(slot.numbers, number) != slot.numbers.end()) {
            keys.insert(slot.key);
        }
    }
    return keys;
}

TEST(SlotCatalogue, HoldsTheWireSlotsInIndexOrder) {
    const auto& slots = SlotCatalogue::wireSlots();
    // A wrong size stops the test here, before the loop compares positions.
    ASSERT_EQ(slots.size(), static_cast<size_t>(SlotCatalogue::kWireSlotCount));
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].index, static_cast<int>(i)) << slots[i].key;
    }
}

TEST(SlotCatalogue, PlacesLandmarkSlotsAtTheirIndices) {
    // Most entries are the first of a run, so they pin the run lengths too: straights fill 3 to 40
    // with number n at 3 + n, the 60 wire splits fill 41 to 100, and corners start at 101.
    // Inserting or reordering a slot moves the landmarks after it.
    const std::map<std::string, int> landmarks{{"trio_1", 0},
                                               {"pt0", 3},
                                               {"pt37", 40},
                                               {"split_0_1", 41},
                                               {"line_0", 135},
                                               {"row_1", 147},
                                               {"twelve_1_12", 150},
                                               {"first_1to18", 153},
                                               {"red", 157},
                                               {"black", 158},
                                               {"corner_1_2_4_5", 101},
                                               {"street_1", 123}};
    for (const auto& [key, index] : landmarks) {
        EXPECT_EQ(SlotCatalogue::wireSlots()[index].key, key);
    }
}

TEST(SlotCatalogue, KeysAreUniqueAcrossWireAndBoardOnlySlots) {
    std::set<std::string> keys;
    for (const auto& slot : allSlots()) {
        // insert reports false in second when the key is already present, which names the
        // duplicate in the failure.
        EXPECT_TRUE(keys.insert(slot.key).second) << slot.key;
    }
    // 159 wire slots plus 2 board-only splits.
    EXPECT_EQ(keys.size(), 161u);
}

TEST(SlotCatalogue, BoardOnlySplitsHaveNoIndex) {
    const auto& boardOnly = SlotCatalogue::boardOnlySlots();
    ASSERT_EQ(boardOnly.size(), 2u);
    for (const auto& slot : boardOnly) {
        EXPECT_EQ(slot.index, -1);
        EXPECT_EQ(slot.kind, SlotKind::Split);
        EXPECT_EQ(slot.multiplier, 18u);
    }
    EXPECT_EQ(boardOnly[0].numbers, (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(boardOnly[1].numbers, (std::vector<unsigned>{2, 37}));
}

// What one kind of slot must look like: how many there are on the board, and the size and
// multiplier shared by each slot of that kind.
struct KindExpectation {
    SlotKind kind;
    size_t count;
    size_t numbersPerSlot;
    unsigned multiplier;
};

TEST(SlotCatalogue, EveryKindHasItsCountSizeAndMultiplier) {
    // Numbers per slot times multiplier gives 36 for each kind but the five-line, where 5 * 7 =
    // 35. The 62 splits are 24 within streets, 33 between neighbouring streets and 5 touching the
    // zeros; two of them are board-only.
    const std::vector<KindExpectation> kinds{
        {SlotKind::Straight, 38, 1, 36}, {SlotKind::Split, 62, 2, 18},
        {SlotKind::Trio, 3, 3, 12},      {SlotKind::Street, 12, 3, 12},
        {SlotKind::Corner, 22, 4, 9},    {SlotKind::FiveLine, 1, 5, 7},
        {SlotKind::SixLine, 11, 6, 6},   {SlotKind::Column, 3, 12, 3},
        {SlotKind::Dozen, 3, 12, 3},     {SlotKind::Low, 1, 18, 2},
        {SlotKind::High, 1, 18, 2},      {SlotKind::Odd, 1, 18, 2},
        {SlotKind::Even, 1, 18, 2},      {SlotKind::Red, 1, 18, 2},
        {SlotKind::Black, 1, 18, 2}};
    const auto slots = allSlots();
    for (const auto& expected : kinds) {
        size_t count = 0;
        for (const auto& slot : slots) {
            if (slot.kind != expected.kind) {
                continue;
            }
            ++count;
            EXPECT_EQ(slot.numbers.size(), expected.numbersPerSlot) << slot.key;
            EXPECT_EQ(slot.multiplier, expected.multiplier) << slot.key;
        }
        EXPECT_EQ(count, expected.count) << static_cast<int>(expected.kind);
    }
}

TEST(SlotCatalogue, ZeroAndDoubleZeroAreCoveredByExactlyTheirSlots) {
    EXPECT_EQ(keysCovering(0), (std::set<std::string>{"pt0", "split_0_1", "split_0_2", "split_0_37",
                                                      "trio_1", "trio_2", "line_0"}));
    EXPECT_EQ(keysCovering(37),
              (std::set<std::string>{"pt37", "split_2_37", "split_3_37", "split_0_37", "trio_2",
                                     "trio_3", "line_0"}));
}

TEST(SlotCatalogue, EveryNumberIsCoveredByOneSlotOfEachOutsideKind) {
    const auto slots = allSlots();
    for (unsigned number = 1; number <= 36; ++number) {
        std::map<SlotKind, int> perKind;
        for (const auto& slot : slots) {
            // A slot without the number adds 0, and one listing it twice adds 2, so repeats inside
            // a slot fail as well as missing or extra slots.
            perKind[slot.kind] += static_cast<int>(std::ranges::count(slot.numbers, number));
        }
        EXPECT_EQ(perKind[SlotKind::Straight], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Street], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Column], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Dozen], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Low] + perKind[SlotKind::High], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Odd] + perKind[SlotKind::Even], 1) << number;
        EXPECT_EQ(perKind[SlotKind::Red] + perKind[SlotKind::Black], 1) << number;
        // The five-line holds 1, 2 and 3 beside the zeros, so from 4 on the count must be 0.
        EXPECT_EQ(perKind[SlotKind::FiveLine], number <= 3 ? 1 : 0) << number;
    }
}

// Neighbours on the table: a number has a split with each number beside it, a corner for
// each crossing it touches and a six-line for each street boundary it touches.
TEST(SlotCatalogue, EveryNumberIsCoveredByTheSplitsCornersAndLinesOfItsNeighbours) {
    const auto slots = allSlots();
    for (unsigned number = 1; number <= 36; ++number) {
        // Streets run 0 to 11 and rows 0 to 2. For 17, street is 16 / 3 = 5 and row is 16 % 3 = 1:
        // two neighbours along the table (14, 20) and two across it (16, 18), giving 4 splits, 4
        // corners and 2 six-lines.
        const unsigned street = (number - 1) / 3;
        const unsigned row = (number - 1) % 3;
        const bool edgeStreet = street == 0 || street == 11;
        const bool middleRow = row == 1;
        std::map<SlotKind, int> perKind;
        for (const auto& slot : slots) {
            perKind[slot.kind] += static_cast<int>(std::ranges::count(slot.numbers, number));
        }
        // At street 0 the side facing the zeros is left out here, since zeroSplits counts those
        // splits separately.
        const int sideNeighbours = edgeStreet ? 1 : 2;
        const int rowNeighbours = middleRow ? 2 : 1;
        int zeroSplits = 0;
        if (number <= 3) {
            // 2 borders both zeros, 1 borders only 0 and 3 borders only 37.
            zeroSplits = number == 2 ? 2 : 1;
        }
        EXPECT_EQ(perKind[SlotKind::Split], sideNeighbours + rowNeighbours + zeroSplits) << number;
        EXPECT_EQ(perKind[SlotKind::Corner], sideNeighbours * rowNeighbours) << number;
        EXPECT_EQ(perKind[SlotKind::SixLine], sideNeighbours) << number;
        EXPECT_EQ(perKind[SlotKind::Trio], number == 2 ? 3 : (number <= 3 ? 1 : 0)) << number;
    }
}

TEST(SlotCatalogue, KeepsTheListedOrderOfCoveredNumbers) {
    // Vectors compare element by element, so this holds the zeros in place after 1, 2, 3; sorting
    // the list would fail.
    EXPECT_EQ(SlotCatalogue::find("line_0")->numbers, (std::vector<unsigned>{1, 2, 3, 0, 37}));
    EXPECT_EQ(SlotCatalogue::find("trio_3")->numbers, (std::vector<unsigned>{2, 3, 37}));
    EXPECT_EQ(SlotCatalogue::find("line_4")->numbers,
              (std::vector<unsigned>{10, 11, 12, 13, 14, 15}));
}

TEST(SlotCatalogue, FindsWireAndBoardOnlySlotsAndNothingElse) {
    ASSERT_NE(SlotCatalogue::find("pt37"), nullptr);
    EXPECT_EQ(SlotCatalogue::find("pt37")->index, 40);
    ASSERT_NE(SlotCatalogue::find("split_2_37"), nullptr);
    EXPECT_EQ(SlotCatalogue::find("split_2_37")->index, -1);
    // Near misses: a number past 37, a bare prefix, a split with its numbers reversed, another
    // letter case and a line past line_11. Lookup takes the exact key.
    for (const char* unknown : {"", "pt38", "pt", "split_37_2", "RED", "line_12"}) {
        EXPECT_EQ(SlotCatalogue::find(unknown), nullptr) << unknown;
    }
}

}  // namespace
}  // namespace roulette
