/*
 * Turns a slot's kind into the line of text that tells what a bet there pays, by searching a small
 * compile-time table.
 */
#include "board/PayoutText.h"

#include <array>
#include <utility>

namespace roulette {

namespace {

// The multipliers are plain text, independent of the slot's multiplier that getPayout returns, so
// a changed payout must be changed in both places.
constexpr std::array<std::pair<SlotKind, std::string_view>, 15> kTexts{{
    {SlotKind::Trio, "Trio bet win points=bet*12"},
    {SlotKind::Straight, "Straight bet win points=bet*36"},
    {SlotKind::Split, "Split bet win points=bet*18 "},
    {SlotKind::Corner, "Square bet win points=bet*9 "},
    {SlotKind::Street, "Street bet win points=bet*12 "},
    {SlotKind::FiveLine, "Line bet win points=bet*7 "},
    {SlotKind::SixLine, "Line bet win points=bet*6 "},
    {SlotKind::Column, "Column bet win points=bet*3 "},
    {SlotKind::Dozen, "Dozen bet win points=bet*3 "},
    {SlotKind::Low, "First 1to18 bet win points=bet*2 "},
    {SlotKind::High, "First 19to36 bet win points=bet*2 "},
    {SlotKind::Odd, "Odd bet win points=bet*2 "},
    {SlotKind::Even, "Even bet win points=bet*2 "},
    {SlotKind::Red, "Red bet win points=bet*2 "},
    {SlotKind::Black, "Black bet win points=bet*2 "},
}};

}  // namespace

std::string_view PayoutText::forKind(SlotKind kind) {
    for (const auto& [entryKind, text] : kTexts) {
        if (entryKind == kind) {
            return text;
        }
    }
    // A kind without a row gives an empty view, and display_glow_fn then blanks the info line.
    return {};
}

}  // namespace roulette
