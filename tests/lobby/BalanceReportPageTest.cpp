/*
 * Drives the lobby's balance report page through a headless client, with the test supplying each
 * server answer. The fixture fixes today at 2025-01-20 and opens the page, so a test picks a day,
 * which sends a request, then answers or fails that request and reads the labels and row nodes.
 * One request is already counted when the page stands open, so the first report is the second
 * request and has index 1. The tests cover the date sent, row order, failures, replies that come
 * too late, and very long lists.
 */
#include <algorithm>

#include "lobby/DateChoice.h"
#include "lobby/DayRows.h"
#include "lobby/LobbyFixture.h"
#include "lobby/LobbyScreen.h"

namespace roulette {
namespace {

// The balance has a fraction so that a test can see it reach the row's text unrounded.
std::string entry(int amount, const std::string& type = "Debit") {
    return R"({"type":")" + type + R"(","from":"P-77","to":"P-12","amount":)" +
           std::to_string(amount) +
           R"(,"trn_type":"Transfer","date":"2025-01-05 10:00:00","bal":1000.5})";
}

class BalanceReportPageTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // Without a fixed today the picker would open on the current month, and the day buttons
        // tapped below would stand for other dates.
        h.visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 1, 20}; });
        h.tap("lobby_mc.report_btn");
    }
    // The day counts within the month the picker opens on, so 5 taps day_5 and gives 2025-01-05.
    void pickDay(int day) {
        tapPage("cal_btn");
        h.tap("datepicker_mc.panel_mc.days_mc.day_" + std::to_string(day));
    }
    ScrollArea& rows() { return dynamic_cast<ScrollArea&>(h.part(onPage("reportcontainer_mc"))); }
    // The rows drawn, top to bottom: sno_txt and amount_txt of each.
    std::vector<std::pair<std::string, std::string>> shownRows() {
        // The list keeps far fewer nodes than rows and hides some, so hidden nodes are skipped and
        // the order comes from y, not from the order of the children.
        std::vector<Node*> nodes;
        for (const auto& child : rows().content().children()) {
            if (child->visible()) {
                nodes.push_back(child.get());
            }
        }
        std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->y() < b->y(); });
        std::vector<std::pair<std::string, std::string>> texts;
        for (Node* row : nodes) {
            texts.emplace_back(row->getAs<TextField>("sno_txt").text(),
                               row->getAs<TextField>("amount_txt").text());
        }
        return texts;
    }
    // The state to which every answer must bring the page back, a failure included: no wait
    // indicator, and a close button that works.
    void expectReady() {
        EXPECT_FALSE(h.visible(onPage("loading_mc")));
        EXPECT_TRUE(h.enabled(onPage("close1_btn")));
    }
};

TEST(DateTextTest, MonthAndDayHaveTwoDigits) {
    EXPECT_EQ(DateChoice::dateText(2025, 1, 5), "2025-01-05");
    EXPECT_EQ(DateChoice::dateText(2024, 12, 31), "2024-12-31");
    EXPECT_EQ(DateChoice::dateText(2024, 10, 9), "2024-10-09");
    EXPECT_EQ(DateChoice::dateText(2023, 11, 21), "2023-11-21");
}

TEST_F(BalanceReportPageTest, OpensReadyWithNoRows) {
    EXPECT_EQ(page(), kReportPage);
    EXPECT_EQ(pageText("report_mess_txt"), "");
    EXPECT_EQ(pageText("sldate_txt"), "");
    EXPECT_TRUE(shownRows().empty());
    expectReady();
    EXPECT_EQ(h.requestCount(), 1u);
}

TEST_F(BalanceReportPageTest, APickedDayAsksForThatDaysReport) {
    pickDay(5);
    EXPECT_EQ(pageText("sldate_txt"), "2025-01-05");
    EXPECT_EQ(h.visit<LobbyScreen>().sdate, "2025-01-05");
    EXPECT_EQ(h.lastPath(), "roulette/bal_report.php");
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{{"userid", "P-77"}, {"rdate", "2025-01-05"}}));
    EXPECT_EQ(pageText("report_mess_txt"), "Please wait ...");
    EXPECT_TRUE(h.visible(onPage("loading_mc")));
    // The page can't be closed while its request is out, but the calendar stays usable, so another
    // day can be picked before the answer comes.
    EXPECT_FALSE(h.enabled(onPage("close1_btn")));
    EXPECT_TRUE(h.enabled(onPage("cal_btn")));
    tapBackdrop();
    EXPECT_EQ(page(), kReportPage);
}

TEST_F(BalanceReportPageTest, TheLastDayOfTheYearReadsTwelveThirtyOne) {
    tapPage("cal_btn");
    // One month back from January 2025 crosses the year, where a month counted from 0 or a year
    // left unchanged would show.
    h.tap("datepicker_mc.panel_mc.prev_btn");
    h.tap("datepicker_mc.panel_mc.days_mc.day_31");
    EXPECT_EQ(pageText("sldate_txt"), "2024-12-31");
}

TEST_F(BalanceReportPageTest, DismissingThePickerDoesNothing) {
    tapPage("cal_btn");
    h.tap("datepicker_mc.panel_mc.cancel_btn");
    EXPECT_EQ(pageText("sldate_txt"), "");
    // The same count as on opening, so neither showing the picker nor cancelling it sends a
    // request.
    EXPECT_EQ(h.requestCount(), 1u);
    expectReady();
}

TEST_F(BalanceReportPageTest, RowsAreNumberedInReplyOrder) {
    pickDay(5);
    // The amounts 30, 10, 20 are in no sorted order, so sorting by amount in either direction
    // would fail the check below.
    h.reply("[" + entry(30) + "," + entry(10, "Credit") + "," + entry(20) + "]");
    EXPECT_EQ(shownRows(), (std::vector<std::pair<std::string, std::string>>{
                               {"1", "30"}, {"2", "10"}, {"3", "20"}}));
    EXPECT_EQ(pageText("report_mess_txt"), "");
    expectReady();
    Node& first = *rows().content().children().front();
    EXPECT_EQ(first.x(), -12);
    EXPECT_EQ(first.getAs<TextField>("bal_txt").text(), "1000.5");
    EXPECT_EQ(first.getAs<TextField>("trn_type_txt").text(), "Transfer");
    // Once the answer is in, the backdrop closes the page again, which it refused to do during the
    // wait.
    tapBackdrop();
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(BalanceReportPageTest, AnEmptyReportShowsNoRowsAndSaysNothingHappened) {
    pickDay(5);
    h.reply("[]");
    EXPECT_TRUE(shownRows().empty());
    // An empty list is a valid answer, so it gets a text of its own and not an error message.
    EXPECT_EQ(pageText("report_mess_txt"), DayRows::kEmptyDayText);
    expectReady();
}

TEST_F(BalanceReportPageTest, FailuresAddNoRowsAndGiveThePageBack) {
    // A status object with a message shows that message, and both kinds of failed connection share
    // one text. Anything else that isn't a list of complete rows gives the connection error. A
    // good row followed by an incomplete one shows nothing at all, so a report is taken whole or
    // not at all.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { h.reply(R"({"Status":"fail","Msg":"Please choose a valid date."})"); },
         "Please choose a valid date."},
        {[&] { h.failTransport(); }, "Network Error!!!"},
        {[&] { h.failSecurity(); }, "Network Error!!!"},
        {[&] { h.reply("<html>"); }, "Internet connection error!!!"},
        {[&] { h.reply(R"({"Status":"OK"})"); }, "Internet connection error!!!"},
        {[&] { h.reply("[" + entry(5) + R"(,{"type":"Debit","from":"a","to":"b"}])"); },
         "Internet connection error!!!"},
        {[&] {
             // Every field is present here, but the amount is an array, so checking only that the
             // fields exist would not be enough.
             h.reply(
                 R"([{"type":"Debit","from":"a","to":"b","amount":[1],"trn_type":"Bet","date":"d","bal":1}])");
         },
         "Internet connection error!!!"},
    };
    // All cases run on the same open page, so each pick also proves that the failure before it
    // left the page usable.
    for (const auto& [answer, message] : cases) {
        pickDay(5);
        answer();
        EXPECT_EQ(pageText("report_mess_txt"), message);
        EXPECT_TRUE(shownRows().empty()) << message;
        expectReady();
    }
}

TEST_F(BalanceReportPageTest, ALaterDayReplacesTheListAndTheEarlierReplyIsDropped) {
    pickDay(5);
    pickDay(6);
    EXPECT_EQ(requestsTo("bal_report.php"), 2u);
    // Index 1 is the request for day 5 and index 2 the one for day 6, answered here in reverse
    // order.
    h.replyTo(2, "[" + entry(60) + "]");
    EXPECT_EQ(shownRows(), (std::vector<std::pair<std::string, std::string>>{{"1", "60"}}));
    h.replyTo(1, "[" + entry(50) + "," + entry(55) + "]");
    EXPECT_EQ(shownRows(), (std::vector<std::pair<std::string, std::string>>{{"1", "60"}}));
    EXPECT_EQ(pageText("sldate_txt"), "2025-01-06");
}

TEST_F(BalanceReportPageTest, TheOrderHistoryFlagTurnsAPickAwayFromTheReport) {
    // With this flag set a picked day is still stored in sdate, but no balance report is
    // requested.
    h.visit<LobbyScreen>().isOrderHisClick = true;
    pickDay(5);
    EXPECT_EQ(requestsTo("bal_report.php"), 0u);
    EXPECT_EQ(h.visit<LobbyScreen>().sdate, "2025-01-05");
}

TEST_F(BalanceReportPageTest, AReplyAfterThePanelClosedIsDroppedAndReopeningStartsEmpty) {
    pickDay(5);
    // The panel is turned directly because the close button is disabled while the request is out.
    h.visit<LobbyScreen>().panel.turnTo(kPanelClosed);
    h.reply("[" + entry(5) + "]");
    h.tap("lobby_mc.report_btn");
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(pageText("sldate_txt"), "");
    EXPECT_EQ(pageText("report_mess_txt"), "");
}

TEST_F(BalanceReportPageTest, TenThousandRowsMakeOnlyAScreenfulOfRowNodes) {
    std::string reply = "[";
    for (int i = 0; i < 10000; ++i) {
        // Row i holds amount i and numbering starts at 1, so the row numbered 5001 must show 5000.
        reply += (i > 0 ? "," : "") + entry(i);
    }
    pickDay(5);
    h.reply(reply + "]");
    EXPECT_LT(rows().content().childCount(), 10u);
    // With rows 45 high, this offset puts 5000 rows above the view, so the first one drawn has
    // index 5000.
    rows().scrollTo(45 * 5000);
    EXPECT_EQ(shownRows().front(), (std::pair<std::string, std::string>{"5001", "5000"}));
    rows().scrollTo(rows().maxScroll());
    EXPECT_EQ(shownRows().back(), (std::pair<std::string, std::string>{"10000", "9999"}));
}

}  // namespace
}  // namespace roulette
