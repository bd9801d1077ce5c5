#include "lobby/HowToPlayPage.h"
#include "lobby/LobbyFixture.h"
#include "table/SlotCatalogue.h"

namespace roulette {
namespace {

TEST(HowToPlayLinesTest, EveryKindOfTheCatalogueIsExplainedWithItsPayout) {
    std::vector<HowToPlayPage::BetKindLine> lines = HowToPlayPage::betKindLines();
    std::size_t places = 0;
    for (const auto& line : lines) {
        places += line.places;
        for (const auto* slots : {&SlotCatalogue::wireSlots(), &SlotCatalogue::boardOnlySlots()}) {
            for (const BetSlot& slot : *slots) {
                if (slot.kind == line.kind) {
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
    ASSERT_EQ(table.childCount(), HowToPlayPage::betKindLines().size());
    EXPECT_EQ(table.childAt(0).getAs<TextField>("payout_txt").text(), "35 to 1");
    EXPECT_EQ(table.childAt(0).getAs<TextField>("name_txt").text(), "Straight up");
    tapPage("close1_btn");
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(HowToPlayPageTest, TheMouseWheelOverThePageScrollsIt) {
    h.tap("lobby_mc.htp_btn");
    auto& area = dynamic_cast<ScrollArea&>(h.part(onPage("htpcontainer_mc")));
    Rect bounds = area.stageBounds();
    h.stage.wheel(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2, 2);
    h.advance(3000);
    EXPECT_GT(area.scrollY(), ScrollArea::kWheelStep);
    h.stage.wheel(bounds.x + bounds.w / 2, bounds.y + bounds.h / 2, -20);
    h.advance(5000);
    EXPECT_DOUBLE_EQ(area.scrollY(), 0);
}

}  // namespace
}  // namespace roulette
