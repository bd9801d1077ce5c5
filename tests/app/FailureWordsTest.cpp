/*
 * Drives a headless client to the moment a site's request is out, makes that request fail, and
 * checks that the words the endpoint catalogue holds for the failure appear on the right text
 * line. The table in visits() supplies a way to reach each site and the line where it shows its
 * words. The parameterised test crosses that table with three kinds of failure and builds a fresh
 * Player per case, so no state passes between cases. A closing test compares the table with the
 * catalogue, so that neither can gain a site with failure words unnoticed by the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/support/GameFixture.h"
#include "harness/HeadlessApp.h"
#include "lobby/DateChoice.h"
#include "lobby/LobbyScreen.h"
#include "lobby/PackageCatalogue.h"
#include "net/EndpointCatalogue.h"
#include "platform/billing/FakeBillingService.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {
namespace {

using test::GameFixture;

// Ends in a dot so that a part name can be appended directly.
constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";
constexpr const char* kLobbyMessage = "lobby_mc.game_loading_mess_txt";
constexpr const char* kAccepted =
    R"({"Status":"OK","Msg":"Login successful","version_no":"1.0.9","username":"Alice",)"
    R"("pid":"P-77","balance":1250,"uid":7,"distID":"D9","mobile":9876543210})";

// The device's store, made before the app so that it outlives it.
struct Device {
    // Empty until openStore fills it. It sits in a base because bases are constructed before a
    // derived struct's members and destroyed after them, so the pointer handed to the app outlives
    // h.
    std::optional<FakeBillingService> store;
};

// A fresh client driven as a player would, up to the moment a site's request is out.
struct Player : Device {
    HeadlessApp h;

    void typeInto(const std::string& path, const std::string& text) {
        h.focus(path);
        h.type(text);
    }
    void tapPage(const std::string& name) { h.tap(kPanel + name); }
    // The button opens the calendar whose day is then tapped by path, so day 5 becomes
    // "...days_mc.day_5".
    void pickDay(const std::string& calendarButton, int day) {
        tapPage(calendarButton);
        h.tap("datepicker_mc.panel_mc.days_mc.day_" + std::to_string(day));
    }
    // Answers the login request too, which is why the Login visit repeats the typing instead of
    // calling this: it needs the request still unanswered.
    void signIn() {
        typeInto("login_mc.uname_txt", "alice");
        typeInto("login_mc.pwd_txt", "secret");
        h.blur();
        h.tap("login_mc.login_btn");
        h.reply(kAccepted);
    }
    // The data is the reply to the Play now request. The extra 50 ms put later whole-second waits
    // just past a tick of the game's clock.
    void enterGame(const nlohmann::json& data) {
        signIn();
        h.tap("lobby_mc.playnow_btn");
        h.reply(data.dump());
        h.advance(50);
    }
    // Today is pinned to 7 March 2025 and the fake store installed before the package page is
    // opened, so the page meets both from its first moment. A day picked afterwards, such as 6,
    // does not depend on the real date.
    void openStore() {
        signIn();
        h.visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 3, 7}; });
        h.app().services().billing = &store.emplace(h.queue);
        h.tap("lobby_mc.buy_package");
    }
};

// Where a site is reached and where it shows its words when it keeps the player there.
struct Visit {
    RequestSite site;
    std::function<void(Player&)> reach;
    std::string messageLine;
};

// Each Case keeps a pointer into this vector. As a const function-local static it is built on
// first use, is not reallocated, and stays valid while the tests run.
const std::vector<Visit>& visits() {
    static const std::vector<Visit> all{
        {RequestSite::Login,
         [](Player& p) {
             p.typeInto("login_mc.uname_txt", "alice");
             p.typeInto("login_mc.pwd_txt", "secret");
             p.h.blur();
             p.h.tap("login_mc.login_btn");
         },
         "login_mc.login_mess_txt"},
        {RequestSite::Registration,
         [](Player& p) {
             p.h.tap("login_mc.new_regs_btn");
             p.typeInto("regs_mc.uname_txt", "alice");
             p.typeInto("regs_mc.pwd_txt", "secret1");
             p.typeInto("regs_mc.mobile_txt", "0123456789");
             p.h.blur();
             p.h.tap("regs_mc.register_btn");
         },
         "regs_mc.regs_mess_txt"},
        {RequestSite::Profile,
         [](Player& p) {
             p.signIn();
             p.h.tap("lobby_mc.profile_btn");
         },
         std::string(kPanel) + "prof_mess_txt"},
        {RequestSite::PasswordUpdate,
         [](Player& p) {
             p.signIn();
             p.h.tap("lobby_mc.profile_btn");
             // The profile's own request has to be answered first, so that the password update is
             // the request left open.
             p.h.reply(R"({"Status":"OK","Msg":"","userid":"alice","username":"P-77",)"
                       R"("balance":900,"mobile":98765})");
             p.typeInto(std::string(kPanel) + "oldpwd_txt", "secret");
             p.typeInto(std::string(kPanel) + "newpwd_txt", "better");
             p.typeInto(std::string(kPanel) + "confirmpwd_txt", "better");
             p.h.blur();
             p.tapPage("update_btn");
         },
         std::string(kPanel) + "prof_mess_txt"},
        {RequestSite::TransferChips,
         [](Player& p) {
             p.signIn();
             p.h.tap("lobby_mc.pointtrans_btn");
             p.typeInto(std::string(kPanel) + "recpient_txt", "P-12");
             p.typeInto(std::string(kPanel) + "chipstrans_txt", "50");
             p.h.blur();
             // The first SEND asks to confirm; the second sends.
             p.tapPage("send_btn");
             p.tapPage("send_btn");
         },
         std::string(kPanel) + "chipstrans_mess_txt"},
        {RequestSite::BalanceReport,
         [](Player& p) {
             p.signIn();
             // Pinned to the very day picked below, so that the visit does not change with the
             // real calendar.
             p.h.visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 1, 5}; });
             p.h.tap("lobby_mc.report_btn");
             p.pickDay("cal_btn", 5);
         },
         std::string(kPanel) + "report_mess_txt"},
        {RequestSite::OrderHistory,
         [](Player& p) {
             p.openStore();
             p.tapPage("order_history_btn");
             p.pickDay("cal1_btn", 6);
         },
         std::string(kPanel) + "order_mess_txt"},
        {RequestSite::OrderPurchase,
         [](Player& p) {
             p.openStore();
             // The store's answers come in order, ready and then nothing owned, with a settle
             // after each before the page is used.
             p.store->ready();
             p.h.settle();
             p.store->owns({});
             p.h.settle();
             // A cast to a reference throws std::bad_cast if the part is not a ScrollArea, so a
             // changed layout stops the test here.
             dynamic_cast<ScrollArea&>(p.h.part(std::string(kPanel) + "packagecontainer_mc"))
                 .scrollTo(0);
             // Index 2 is the third pack; at() throws if the catalogue holds fewer.
             p.tapPage(std::string("packagecontainer_mc.content.") +
                       PackageCatalogue::packs().at(2).button);
             p.store->bought("gold_pack", "GPA.1");
             p.h.settle();
         },
         std::string(kPanel) + "buy_mess_txt"},
        {RequestSite::PlayNowRead,
         [](Player& p) {
             p.signIn();
             p.h.tap("lobby_mc.playnow_btn");
         },
         kLobbyMessage},
        {RequestSite::GameWrite,
         [](Player& p) {
             p.enterGame(GameFixture::currentGame(60));
             GameFixture::dragChipOnto(p.h, "red");
             p.h.tap("betBoard.bet_btn");
         },
         "betBoard.roulette_info_txt"},
        {RequestSite::WinRead,
         [](Player& p) {
             // With 6 seconds left, the 1000 ms below plus the 50 ms from enterGame pass one tick
             // of the countdown. No tap follows: the win read goes out by itself.
             p.enterGame(GameFixture::currentGame(6));
             p.h.advance(1000);
         },
         "betBoard.roulette_info_txt"},
        {RequestSite::Take,
         [](Player& p) {
             p.enterGame(GameFixture::previousWin(95, 360, 10));
             p.h.tap("betBoard.take_btn");
         },
         "betBoard.roulette_info_txt"},
        {RequestSite::GameRead,
         [](Player& p) {
             p.enterGame(GameFixture::previousWin(95, 360, 10));
             p.h.tap("betBoard.take_btn");
             // Once the take is answered, the game read follows without another tap. The new
             // balance is the old 95 plus the win of 360, which gives 455.
             p.h.reply(R"({"Status":"OK","Msg":"Taken.","balance":455})");
         },
         "betBoard.roulette_info_txt"},
    };
    return all;
}

// nameOf uses these values as array indexes, so a change of order or a new enumerator must be
// matched there.
enum class Failure { Transport, Security, UnreadableReply };

struct Case {
    const Visit* visit;
    Failure failure;
};

// Thirteen visits times three failures give 39 cases, grouped by visit.
std::vector<Case> everyVisitFailingEveryWay() {
    std::vector<Case> cases;
    for (const Visit& visit : visits()) {
        for (Failure failure : {Failure::Transport, Failure::Security, Failure::UnreadableReply}) {
            cases.push_back({&visit, failure});
        }
    }
    return cases;
}

// GoogleTest needs unique parameter names made of letters, digits and underscores. Two visits to
// one site would therefore clash.
std::string nameOf(const Case& c) {
    const char* failure[] = {"Transport", "Security", "UnreadableReply"};
    return std::string(endpointFor(c.visit->site).name) + "_" +
           failure[static_cast<int>(c.failure)];
}

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return nameOf(info.param);
}

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << nameOf(c);
}

class FailureWordsTest : public testing::TestWithParam<Case> {};

TEST_P(FailureWordsTest, AFailingSiteShowsItsEntrysWordsWhereItsLobbyRuleSays) {
    const Visit& visit = *GetParam().visit;
    const Endpoint& endpoint = endpointFor(visit.site);
    Player player;
    HeadlessApp& h = player.h;
    visit.reach(player);
    // Stops the case if the visit ended on some other request, since failing that one would say
    // nothing about this site.
    ASSERT_EQ(h.lastPath(), endpoint.path);

    // Preset for the unreadable reply; the two connection failures share one catalogue entry and
    // overwrite it.
    FailureWords words = endpoint.onUnreadableReply;
    switch (GetParam().failure) {
        case Failure::Transport:
            words = endpoint.onTransportOrSecurityFailure;
            h.failTransport();
            break;
        case Failure::Security:
            words = endpoint.onTransportOrSecurityFailure;
            h.failSecurity();
            break;
        case Failure::UnreadableReply:
            // The exchange itself succeeds here, but the body is HTML where the client expects
            // JSON.
            h.reply("<html>502 Bad Gateway</html>");
            break;
    }
    // With empty words, a line left blank would pass the comparison below.
    ASSERT_FALSE(words.text.empty());
    // Words that send the player back must show on the lobby's line, and the screen must have
    // changed; otherwise they belong on the visit's own line.
    if (words.backToLobby) {
        EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
        EXPECT_EQ(h.text(kLobbyMessage), words.text);
    } else {
        EXPECT_EQ(h.text(visit.messageLine), words.text);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySite, FailureWordsTest,
                         testing::ValuesIn(everyVisitFailingEveryWay()),
                         [](const auto& info) { return nameOf(info); });

// Equality checks both directions: a site with words but no visit fails, and so does a visit to a
// site without words. Words for just one kind of failure count as having words, and the non-empty
// check in the test above then fails for the other kind.
TEST(FailureWords, EverySiteThatHasWordsForAFailureIsVisitedAbove) {
    for (const Endpoint& endpoint : endpointCatalogue()) {
        const bool hasWords = !endpoint.onTransportOrSecurityFailure.text.empty() ||
                              !endpoint.onUnreadableReply.text.empty();
        const bool visited = std::ranges::any_of(
            visits(), [&](const Visit& visit) { return visit.site == endpoint.site; });
        EXPECT_EQ(visited, hasWords) << endpoint.name;
    }
}

}  // namespace
}  // namespace roulette
