/*
 * Checks that getTileNumbers gives a slot's covered numbers by key, in the catalogue's own order,
 * and an empty list for names that match no slot.
 */
#include <gtest/gtest.h>

#include "table/SlotCatalogue.h"
#include "table/tileBetNums.h"

namespace roulette {
namespace {

TEST(tileBetNums, ReturnsTheCoveredNumbersInCatalogueOrder) {
    struct Case {
        const char* key;
        std::vector<unsigned> numbers;
    };
    // Includes both board-only splits, which the wire slot loop below does not reach.
    const std::vector<Case> cases{
        {"line_0", {1, 2, 3, 0, 37}},
        {"pt37", {37}},
        {"split_2_37", {2, 37}},
        {"split_0_2", {0, 2}},
        {"row_2", {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35}},
        {"corner_32_33_35_36", {32, 33, 35, 36}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tileBetNums::getTileNumbers(c.key), c.numbers) << c.key;
    }
}

TEST(tileBetNums, ReturnsAnEmptyListForAnyOtherName) {
    // Matching is exact: reversed numbers or a trailing space already make a name unknown.
    for (const char* name : {"", "pt38", "coin5", "split_2_0", "line_0 "}) {
        EXPECT_TRUE(tileBetNums::getTileNumbers(name).empty()) << name;
    }
}

TEST(tileBetNums, AgreesWithTheCatalogueForEveryWireSlot) {
    for (const auto& slot : SlotCatalogue::wireSlots()) {
        EXPECT_EQ(tileBetNums::getTileNumbers(slot.key), slot.numbers) << slot.key;
    }
}

}  // namespace
}  // namespace roulette
