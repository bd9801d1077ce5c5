/*
 * Checks the order history page: a picked day sends a request, its reply becomes numbered rows,
 * and a failure leaves a message and no rows. The fixture fixes today's date and reaches the page
 * by way of the packages page. A request stays open until the test answers it, and meanwhile the
 * page cannot be closed but another day can be picked, so replies may arrive for a day that is no
 * longer wanted. The date picker also serves the report page, and isOrderHisClick decides which of
 * the two requests a picked day sends.
 */
#include <algorithm>

#include "lobby/DateChoice.h"
#include "lobby/DayRows.h"
#include "lobby/OrderStrip.h"
#include "lobby/StoreLobbyFixture.h"

namespace roulette {
namespace {

constexpr const char* kOrdersPath = "roulette/IAB_order_histroy.php";

// The price goes in without quotes of its own, so the caller chooses its JSON type: 200 becomes a
// number, while a text that brings its own quotes becomes a string.
std::string order(const std::string& title, const std::string& orderId, const std::string& price) {
    return R"({"title":")" + title + R"(","orderId":")" + orderId + R"(","price":)" + price +
           R"(,"date_time":"2025-03-07 18:30:00"})";
}

// Page 6, reached from page 5, with today the seventh of March 2025.
class OrderHistoryTest : public StoreLobbyFixture {
  protected:
    void SetUp() override {
        StoreLobbyFixture::SetUp();
        // Has to come before the calendar is opened. It makes the calendar show March 2025
        // whatever the real date is, so day_7 means 2025-03-07.
        h.visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 3, 7}; });
        h.tap("lobby_mc.buy_package");
        tapPage("order_history_btn");
    }
    void pickDay(int day) {
        tapPage("cal1_btn");
        h.tap("datepicker_mc.panel_mc.days_mc.day_" + std::to_string(day));
    }
    ScrollArea& rows() { return dynamic_cast<ScrollArea&>(h.part(onPage("ordercontainer_mc"))); }
    // Hidden children are left out and the rest sorted from top to bottom, since the order of the
    // children need not be that on the screen. The pointers are borrowed from the container, so
    // fetch them again after a new reply.
    std::vector<Node*> shownRows() {
        std::vector<Node*> nodes;
        for (const auto& child : rows().content().children()) {
            if (child->visible()) {
                nodes.push_back(child.get());
            }
        }
        std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->y() < b->y(); });
        return nodes;
    }
    // The row number comes first, then the fields in the order OrderStrip gives them: title, order
    // id, price, date and time.
    static std::vector<std::string> texts(Node& row) {
        std::vector<std::string> shown{row.getAs<TextField>("sno_txt").text()};
        for (const char* field : OrderStrip::fields()) {
            shown.push_back(row.getAs<TextField>(field).text());
        }
        return shown;
    }
    // What must hold once a request is over, however it ended: no indicator, and both controls
    // usable.
    void expectGivenBack() {
        EXPECT_FALSE(h.visible(onPage("loading4_mc")));
        EXPECT_TRUE(h.enabled(onPage("close1_btn")));
        EXPECT_TRUE(h.enabled(onPage("cal1_btn")));
    }
};

TEST_F(OrderHistoryTest, APickedDayAsksForThatDaysOrdersAndWaits) {
    pickDay(7);
    EXPECT_EQ(pageText("sldate_txt"), "2025-03-07");
    EXPECT_EQ(h.lastPath(), kOrdersPath);
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{{"userid", "P-77"}, {"rdate", "2025-03-07"}}));
    // The same picker can ask for the report, so this makes sure that the pick did not go there.
    EXPECT_EQ(requestsTo("roulette/bal_report.php"), 0u);
    EXPECT_EQ(pageText("order_mess_txt"), "Please wait ...");
    EXPECT_TRUE(h.visible(onPage("loading4_mc")));
    EXPECT_FALSE(h.enabled(onPage("close1_btn")));
    // The calendar stays usable during the wait, which is what lets a later pick overtake an
    // earlier one.
    EXPECT_TRUE(h.enabled(onPage("cal1_btn")));
    // Both ways of closing are tried while the reply is outstanding, and neither may leave the
    // page.
    tapBackdrop();
    tapPage("close1_btn");
    EXPECT_EQ(page(), kOrderHistoryPage);
}

TEST_F(OrderHistoryTest, TheOrdersShowAsRowsNumberedFromOneInReplyOrder) {
    pickDay(7);
    // The last price is a JSON string and the others are numbers. Both kinds must show as plain
    // digits.
    h.reply("[" + order("Gold Pack", "SBX.1", "200") + "," + order("Bronze Pack", "SBX.2", "50") +
            "," + order("Platinum Pack", "SBX.3", R"("1000")") + "]");
    std::vector<Node*> shown = shownRows();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(texts(*shown[0]),
              (std::vector<std::string>{"1", "Gold Pack", "SBX.1", "200", "2025-03-07 18:30:00"}));
    EXPECT_EQ(texts(*shown[1])[0], "2");
    EXPECT_EQ(texts(*shown[2]), (std::vector<std::string>{"3", "Platinum Pack", "SBX.3", "1000",
                                                          "2025-03-07 18:30:00"}));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->name(), "OrderStrip");
        EXPECT_EQ(shown[i]->x(), -12);
        // Rows lie 45 apart from the top of the list: 0, 45 and 90.
        EXPECT_EQ(shown[i]->y(), 45.0 * static_cast<double>(i));
    }
    EXPECT_EQ(pageText("order_mess_txt"), "");
    expectGivenBack();
    tapBackdrop();
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(OrderHistoryTest, EveryWayTheRequestCanGoWrongGivesThePageBackWithoutRows) {
    struct Case {
        std::string name;
        std::function<void(HeadlessApp&)> answer;
        std::string message;
    };
    // Three kinds of text are expected: the server's own or the empty-day text for a reply that
    // can be read, one network text for both transport and security failures, and another for a
    // reply that cannot be used. An order with a missing or wrongly typed field belongs to the
    // last kind, and no row is shown for it.
    std::vector<Case> cases{
        {"refused", [](HeadlessApp& h) { h.reply(R"({"Status":"fail","Msg":"No orders."})"); },
         "No orders."},
        {"empty list", [](HeadlessApp& h) { h.reply("[]"); }, DayRows::kEmptyDayText},
        {"transport failure", [](HeadlessApp& h) { h.failTransport(); }, "Network Error!!!"},
        {"security failure", [](HeadlessApp& h) { h.failSecurity(); }, "Network Error!!!"},
        {"not JSON", [](HeadlessApp& h) { h.reply("oops"); }, "Internet connection error!!!"},
        {"an order without its price",
         [](HeadlessApp& h) {
             h.reply(R"([{"title":"Gold Pack","orderId":"SBX.1","date_time":"2025-03-07"}])");
         },
         "Internet connection error!!!"},
        {"an order holding a list",
         [](HeadlessApp& h) {
             h.reply(R"([{"title":[],"orderId":"SBX.1","price":1,"date_time":"2025-03-07"}])");
         },
         "Internet connection error!!!"},
    };
    for (const Case& c : cases) {
        // The cases share one page, so a control left disabled by one of them would stop the next
        // pick.
        pickDay(6);
        c.answer(h);
        EXPECT_EQ(pageText("order_mess_txt"), c.message) << c.name;
        EXPECT_TRUE(shownRows().empty()) << c.name;
        expectGivenBack();
    }
}

TEST_F(OrderHistoryTest, ALaterPickReplacesTheListAndTheEarlierReplyIsNotShown) {
    pickDay(5);
    pickDay(6);
    // Requests are indexed from zero, so count - 1 is the pick of the sixth and count - 2 the pick
    // of the fifth, which is answered late here.
    h.replyTo(h.requestCount() - 2, "[" + order("Gold Pack", "SBX.1", "200") + "]");
    EXPECT_TRUE(shownRows().empty());
    // The late reply must not end the wait either, because the sixth is still outstanding.
    EXPECT_EQ(pageText("order_mess_txt"), "Please wait ...");
    // This answers the latest request, the one the page is waiting for.
    h.reply("[" + order("Silver Pack", "SBX.2", "100") + "]");
    ASSERT_EQ(shownRows().size(), 1u);
    EXPECT_EQ(texts(*shownRows()[0])[1], "Silver Pack");
}

// Page 5 turns to the history within the press on its own button.
TEST_F(OrderHistoryTest, TheHistoryOpenedFromThePackagesClosesAtOnce) {
    // No day has been picked, so nothing is outstanding and the close control has to work at once.
    tapPage("close1_btn");
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(OrderHistoryTest, ClosingFromTheHistoryLetsThePickedDayOfTheReportAskForTheReport) {
    pickDay(7);
    h.reply("[" + order("Gold Pack", "SBX.1", "200") + "]");
    tapPage("close1_btn");
    // Were the flag still set, the day picked on the report page below would ask for orders.
    EXPECT_FALSE(h.visit<LobbyScreen>().isOrderHisClick);
    h.tap("lobby_mc.report_btn");
    tapPage("cal_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_7");
    EXPECT_EQ(h.lastPath(), "roulette/bal_report.php");
    h.reply("[]");
    tapPage("close1_btn");

    h.tap("lobby_mc.buy_package");
    tapPage("order_history_btn");
    EXPECT_TRUE(shownRows().empty()) << "a page opened again starts empty";
    EXPECT_EQ(pageText("sldate_txt"), "");
}

}  // namespace
}  // namespace roulette
