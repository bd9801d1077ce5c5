/*
 * Builds the rules page and its table of bets. Names and descriptions come from the fixed list
 * here, while the number of places and the payout are worked out from the slot catalogue, so the
 * payouts shown follow its multipliers. onHTPFun turns the panel to the page, fills the table if
 * the page has one, and attaches the close control.
 */
#include "lobby/HowToPlayPage.h"

#include <algorithm>
#include <array>

#include "lobby/LobbyScreen.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"
#include "platform/widgets/ScrollArea.h"
#include "table/SlotCatalogue.h"

namespace roulette {

namespace {

struct KindWords {
    SlotKind kind;
    const char* name;
    const char* covers;
};

// The order here is the order of the rows on the page. Keep the count equal to the entries: a
// larger one would add entries with null names, from which betKindLines cannot build its texts.
constexpr std::array<KindWords, 15> kKindWords = {{
    {SlotKind::Straight, "Straight up", "one number: 0, 00 or 1 to 36"},
    {SlotKind::Split, "Split", "two numbers side by side"},
    {SlotKind::Trio, "Trio", "0-1-2, 0-2-00 or 2-3-00"},
    {SlotKind::Street, "Street", "three numbers across the table"},
    {SlotKind::Corner, "Corner", "four numbers that meet at a corner"},
    {SlotKind::FiveLine, "Five numbers", "0, 00, 1, 2 and 3"},
    {SlotKind::SixLine, "Six line", "two streets side by side"},
    {SlotKind::Column, "Column", "twelve numbers along the table"},
    {SlotKind::Dozen, "Dozen", "1 to 12, 13 to 24 or 25 to 36"},
    {SlotKind::Low, "Low", "1 to 18"},
    {SlotKind::High, "High", "19 to 36"},
    {SlotKind::Odd, "Odd", "the eighteen odd numbers"},
    {SlotKind::Even, "Even", "the eighteen even numbers"},
    {SlotKind::Red, "Red", "the eighteen red numbers"},
    {SlotKind::Black, "Black", "the eighteen black numbers"},
}};

// Null when the content part is not a scroll area; the page then opens without a bet table.
Node* betKindsOf(Node& page) {
    auto* content = dynamic_cast<ScrollArea*>(&page.get(HowToPlayPage::kContent));
    return content == nullptr ? nullptr : content->content().find(HowToPlayPage::kBetKinds);
}

}  // namespace

HowToPlayPage::Parts::Parts(Node& page) : betKinds(betKindsOf(page)), close(page.get(kClose)) {
}

std::vector<HowToPlayPage::BetKindLine> HowToPlayPage::betKindLines() {
    std::vector<BetKindLine> lines;
    for (const KindWords& words : kKindWords) {
        BetKindLine line{words.kind, words.name, words.covers, 0, 0, ""};
        for (const auto* slots : {&SlotCatalogue::wireSlots(), &SlotCatalogue::boardOnlySlots()}) {
            for (const BetSlot& slot : *slots) {
                if (slot.kind == words.kind) {
                    ++line.places;
                    // If multipliers within a kind differ, the highest is the one shown.
                    line.multiplier = std::max(line.multiplier, slot.multiplier);
                }
            }
        }
        // The multiplier includes the stake, so 36 gives "35 to 1". Each kind needs at least one
        // slot: from 0 the unsigned subtraction would wrap to a huge number.
        line.payout = std::to_string(line.multiplier - 1) + " to 1";
        lines.push_back(std::move(line));
    }
    return lines;
}

void HowToPlayPage::onHTPFun(Event&) {
    lobby_.playSound("Click");
    InfoPanel& panel = lobby_.panel;
    Parts parts(panel.turnTo(kHowToPlayPage));
    if (parts.betKinds != nullptr) {
        fillBetKinds(*parts.betKinds);
    }
    panel.attachClose(parts.close);
}

// Adds rows without removing old ones, so it relies on a table that is still empty. The third row
// sits at y = 80.
void HowToPlayPage::fillBetKinds(Node& table) {
    const LayoutLoader& layouts = lobby_.services().layouts;
    double y = 0;
    for (const BetKindLine& line : betKindLines()) {
        std::unique_ptr<Node> row = layouts.load("lobby_htprow");
        row->setName("betkind_mc");
        row->setY(y);
        row->getAs<TextField>("name_txt").setText(line.name);
        row->getAs<TextField>("covers_txt").setText(line.covers);
        row->getAs<TextField>("payout_txt").setText(line.payout);
        row->getAs<TextField>("return_txt")
            .setText("win = stake x " + std::to_string(line.multiplier));
        table.addChild(std::move(row));
        y += kBetRowHeight;
    }
}

}  // namespace roulette
