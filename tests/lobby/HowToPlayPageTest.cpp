/*
 * Checks the help page first as data, matching its list of bet kinds against the slot catalogue,
 * and then as a page opened from the lobby. The page tests use the signed-in fixture and reach the
 * content through its scroll area, where they read texts, compare drawn bounds and turn the mouse
 * wheel.
 */
#include "lobby/HowToPlayPage.h"
#include "lobby/LobbyFixture.h"
#include "table/SlotCatalogue.h"

namespace roulette {
namespace {

TEST(HowToPlayLinesTest, EveryKindOfTheCatalogueIsExplainedWithItsPayout) {
    std::vector<HowToPlayPage::BetKindLine> lines = HowToPlayPage::betKindLines();
    std::size_t places = 0;
    for (const auto& line : lines) {
        // The places of the lines add up to the slots of both lists, so a kind left off the page
        // lowers the sum and fails the check after the loop.
        places += line.places;
        for (const auto* slots : {&SlotCatalogue::wireSlots(), &SlotCatalogue::boardOnlySlots()}) {
            for (const BetSlot& slot : *slots) {
                if (slot.kind == line.kind) {
                    // A line has room for one multiplier, so the slots of its kind must all agree
                    // with it.
                    EXPECT_EQ(slot.multiplier, line.multiplier) << slot.key;
                }
            }
        }
    }
    EXPECT_EQ(places, SlotCatalogue::wireSlots().size() + SlotCatalogue::boardOnlySlots().size());
    auto payoutOf = [&](SlotKind kind) {
        for (const auto& line : lines) {
            if (line.kind == kind) {
                return line.payout;
            }
        }
        // A kind without a line gives an empty text, which fails the comparison with a readable
        // message.
        return std::string();
    };
    EXPECT_EQ(payoutOf(SlotKind::Straight), "35 to 1");
    EXPECT_EQ(payoutOf(SlotKind::FiveLine), "6 to 1");
    EXPECT_EQ(payoutOf(SlotKind::SixLine), "5 to 1");
    EXPECT_EQ(payoutOf(SlotKind::Red), "1 to 1");
}

using HowToPlayPageTest = LobbyFixture;

TEST_F(HowToPlayPageTest, ShowsARowForEveryKindAndCloses) {
    h.tap("lobby_mc.htp_btn");
    EXPECT_EQ(page(), kHowToPlayPage);
    Node& table = h.part(onPage("htpcontainer_mc.content.betkinds_mc"));
    // Fatal on a mismatch, since the checks below read the first row.
    ASSERT_EQ(table.childCount(), HowToPlayPage::betKindLines().size());
    EXPECT_EQ(table.childAt(0).getAs<TextField>("payout_txt").text(), "35 to 1");
    EXPECT_EQ(table.childAt(0).getAs<TextField>("name_txt").text(), "Straight up");
    tapPage("close1_btn");
    EXPECT_EQ(page(), kPanelClosed);
}

// Stage coordinates let nodes with different parents be compared with each other and with the
// visible area.
Rect drawnOnStage(const Node& node) {
    return node.transformTo(nullptr).mapRect(node.drawnBounds());
}

// What the texts really cover is known once they are drawn: the page is drawn at every scroll
// position, a screenful apart, and at its end.
TEST_F(HowToPlayPageTest, EveryBoxEndsAboveTheNextHeadingAndTheLastLineCanBeScrolledIntoView) {
    h.tap("lobby_mc.htp_btn");
    auto& area = dynamic_cast<ScrollArea&>(h.part(onPage("htpcontainer_mc")));
    const std::string shot = testing::TempDir() + "howtoplay.png";
    // Steps of half the height make neighbouring shots overlap. The loop stops short of the end,
    // which gets its own shot: with height 400 and a maximum of 900 it draws at 0, 200, 400, 600
    // and 800, and then 900 follows.
    for (double y = 0; y < area.maxScroll(); y += area.height() / 2) {
        area.scrollTo(y);
        ASSERT_TRUE(h.snapshot(shot));
    }
    area.scrollTo(area.maxScroll());
    ASSERT_TRUE(h.snapshot(shot));

    const std::string content = onPage("htpcontainer_mc.content.");
    const Node& last = h.part(content + "account_txt");
    const Rect lastDrawn = drawnOnStage(last);
    // More than two font sizes high means that the text was laid out over several lines; empty or
    // one-line bounds would make the containment check below say little.
    EXPECT_GT(lastDrawn.h, 2 * h.field(content + "account_txt").fontSize()) << "drawn in lines";
    EXPECT_TRUE(area.stageBounds().containsRect(lastDrawn))
        << "the last line lies inside the visible area, scrolled to the end";

    struct Follows {
        const char* box;
        const char* heading;
    };
    // Each pair names a box and the heading that follows it. Both move together when scrolled, so
    // one position is enough to compare them.
    for (Follows f : {Follows{"game_txt", "chips_head"}, Follows{"chips_txt", "bet_head"},
                      Follows{"bet_txt", "spin_head"}, Follows{"spin_txt", "payouts_head"},
                      Follows{"betkinds_mc", "wins_head"}, Follows{"wins_txt", "account_head"}}) {
        const Rect box = drawnOnStage(h.part(content + f.box));
        const Rect heading = drawnOnStage(h.part(content + f.heading));
        EXPECT_FALSE(box.intersects(heading)) << f.box << " runs into " << f.heading;
    }
}

TEST_F(HowToPlayPageTest, TheMouseWheelOverThePageScrollsIt) {
    h.tap("lobby_mc.htp_btn");
    auto& area = dynamic_cast<ScrollArea&>(h.part(onPage("htpcontainer_mc")));
    Rect bounds = area.stageBounds();
    // The pointer is put at the centre of the area, so that the wheel turns over the page.
    h.stage.wheel(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2, 2);
    // The clock has to run before the position is read; two wheel steps must then have moved the
    // page by more than one kWheelStep.
    h.advance(3000);
    EXPECT_GT(area.scrollY(), ScrollArea::kWheelStep);
    // Twenty steps back after two forward would pass the top, so the position has to stop at
    // exactly 0.
    h.stage.wheel(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2, -20);
    h.advance(5000);
    EXPECT_DOUBLE_EQ(area.scrollY(), 0);
}

}  // namespace
}  // namespace roulette
