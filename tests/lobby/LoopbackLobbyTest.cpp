/*
 * Plays the lobby against a real server process over loopback HTTP, with one or two headless
 * clients as the players. Clients sign up, log in and act through the screen, then wait in wall
 * time until a loading indicator hides. Balances are compared on both sides of a transfer, and the
 * other player's client has to refresh before it shows the change. One client can be built to lose
 * its first transfer answer, which checks that sending again doesn't pay twice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "harness/HeadlessApp.h"
#include "lobby/DateChoice.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/widgets/ScrollArea.h"
#include "support/ServerProcess.h"

namespace roulette {
namespace {

constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";

// The real client, except that the first answer to a transfer is lost on its way back, as from
// an instance that applied it after the balancer had given up waiting.
class FirstTransferAnswerLost : public HttpClient {
  public:
    explicit FirstTransferAnswerLost(std::unique_ptr<HttpClient> real) : real_(std::move(real)) {}

    void postForm(const std::string& url, const FormFields& fields,
                  HttpHandlers handlers) override {
        // Only the first transfer is marked, and already when it is sent; every later one and all
        // other requests pass through unchanged.
        if (!lost_ && url.ends_with("roulette/transfer_chips.php")) {
            lost_ = true;
            // The request still goes out, so the server does apply the transfer. Only the reply
            // handler is replaced: whatever answer arrives is reported as a transport failure. The
            // failure handler is copied into the lambda because handlers is moved away below.
            handlers.onReply = [fail = handlers.onTransportFailure](const std::string&) {
                fail("HTTP 504");
            };
        }
        real_->postForm(url, fields, std::move(handlers));
    }

  private:
    std::unique_ptr<HttpClient> real_;
    bool lost_ = false;
};

// The lobby's services against the real roulette-server program over loopback HTTP.
class LoopbackLobbyTest : public ::testing::Test {
  protected:
    std::unique_ptr<HeadlessApp> newApp(bool losesFirstTransferAnswer = false) {
        HeadlessApp::Options options;
        options.serverBase = server.baseAddress();
        // The flag is captured by value because the factory is moved into the app's options and
        // must not refer to this call's parameter.
        options.makeHttp =
            [losesFirstTransferAnswer](UiQueue& queue) -> std::unique_ptr<HttpClient> {
            auto real = std::make_unique<CurlHttpClient>(queue);
            if (losesFirstTransferAnswer) {
                return std::make_unique<FirstTransferAnswerLost>(std::move(real));
            }
            return real;
        };
        return std::make_unique<HeadlessApp>(std::move(options));
    }

    // Signs both up and in, each in its lobby.
    static void enterBoth(HeadlessApp& giver, HeadlessApp& taker) {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure() afterwards.
        ASSERT_TRUE(giver.signUp("Giver01", "Secret123"));
        // Signing up leaves the registration screen showing, so the player has to go to the login
        // screen before logIn can be used.
        giver.tap("regs_mc.new_login_btn");
        ASSERT_TRUE(taker.signUp("Taker01", "Secret123"));
        taker.tap("regs_mc.new_login_btn");
        ASSERT_TRUE(giver.logIn("Giver01", "Secret123"));
        ASSERT_TRUE(taker.logIn("Taker01", "Secret123"));
    }

    static void fillInTransfer(HeadlessApp& giver, const std::string& recipient,
                               const std::string& amount) {
        // Nothing is deleted from the fields first, as typeInto would do, so this suits a transfer
        // page just opened.
        giver.focus(std::string(kPanel) + "recpient_txt");
        giver.type(recipient);
        giver.focus(std::string(kPanel) + "chipstrans_txt");
        giver.type(amount);
        giver.blur();
    }

    // SEND, and SEND again on the confirmation it asks for.
    static void confirmTransfer(HeadlessApp& giver) {
        giver.tap(std::string(kPanel) + "send_btn");
        giver.tap(std::string(kPanel) + "send_btn");
    }

    static double refreshedChips(HeadlessApp& h) {
        h.tap("lobby_mc.refchips_btn");
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        // After a timeout the old amount is returned and the failure is still recorded.
        EXPECT_TRUE(h.waitUntil([&] { return !h.visible("lobby_mc.loading1_mc"); }));
        return h.app().chips;
    }

    // Pages have different indicators: loading_mc for the report, loading1_mc for the transfer,
    // loading2_mc for the profile. True means only that the wait ended, so callers still check
    // whether the action succeeded.
    static bool waitForPage(HeadlessApp& h, const std::string& indicator) {
        return h.waitUntil([&] { return !h.visible(kPanel + indicator); });
    }

    // Today's report of the player in h, as "type amount trn_type" per row.
    std::vector<std::string> todaysReport(HeadlessApp& h) {
        h.tap("lobby_mc.report_btn");
        h.tap(std::string(kPanel) + "cal_btn");
        using namespace std::chrono;
        // floor cuts the current time to the day in UTC, and the day number without a leading zero
        // names the button: on the 5th it is day_5.
        year_month_day today{floor<days>(system_clock::now())};
        h.tap("datepicker_mc.panel_mc.days_mc.day_" +
              std::to_string(static_cast<unsigned>(today.day())));
        EXPECT_TRUE(waitForPage(h, "loading_mc"));
        auto& rows = dynamic_cast<ScrollArea&>(h.part(std::string(kPanel) + "reportcontainer_mc"));
        std::vector<std::string> shown;
        for (const auto& row : rows.content().children()) {
            if (row->visible()) {
                shown.push_back(row->getAs<TextField>("type_txt").text() + " " +
                                row->getAs<TextField>("amount_txt").text() + " " +
                                row->getAs<TextField>("trn_type_txt").text());
            }
        }
        // Closes the page so that the lobby's own buttons can be used again.
        h.tap(std::string(kPanel) + "close1_btn");
        return shown;
    }

    // GoogleTest builds a new fixture for each test, so each has its own server and can register
    // its names afresh. The clients are locals of the test body and so are gone before the server
    // is stopped.
    ServerProcess server{ROULETTE_SERVER_BIN};
};

TEST_F(LoopbackLobbyTest, ATransferMovesTheChipsAndShowsInBothReports) {
    ASSERT_TRUE(server.running());
    auto giver = newApp();
    auto taker = newApp();
    enterBoth(*giver, *taker);
    if (HasFatalFailure()) {
        return;
    }
    // Start balances are read and not assumed, so the checks hold whatever amount the server gives
    // a new player.
    double giverStart = giver->app().chips;
    double takerStart = taker->app().chips;

    giver->tap("lobby_mc.pointtrans_btn");
    // The leading zero must not matter: 025 is to move 25 chips, and both reports must show 25.
    fillInTransfer(*giver, taker->app().playerid, "025");
    confirmTransfer(*giver);
    ASSERT_TRUE(waitForPage(*giver, "loading1_mc"));
    // The giver's balance is right without a refresh, so the transfer's own answer has updated it.
    EXPECT_EQ(giver->app().chips, giverStart - 25)
        << giver->text(std::string(kPanel) + "chipstrans_mess_txt");
    EXPECT_EQ(giver->text("lobby_mc.chips_txt"), std::to_string(static_cast<int>(giverStart - 25)));
    // After a success the field shows its prompt again instead of the recipient.
    EXPECT_EQ(giver->text(std::string(kPanel) + "recpient_txt"), "player id");
    giver->tap(std::string(kPanel) + "close2_btn");

    EXPECT_EQ(refreshedChips(*taker), takerStart + 25);

    std::vector<std::string> given = todaysReport(*giver);
    std::vector<std::string> taken = todaysReport(*taker);
    // Only the transfer's row is looked for, so other rows in the day's report don't disturb the
    // test.
    EXPECT_NE(std::find(given.begin(), given.end(), "Debit 25 Transfer"), given.end())
        << ::testing::PrintToString(given);
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Credit 25 Transfer"), taken.end())
        << ::testing::PrintToString(taken);
}

TEST_F(LoopbackLobbyTest, ATransferWhoseAnswerWasLostIsSentAgainAndPaidOnce) {
    ASSERT_TRUE(server.running());
    auto giver = newApp(true);
    auto taker = newApp();
    enterBoth(*giver, *taker);
    if (HasFatalFailure()) {
        return;
    }
    double giverStart = giver->app().chips;
    double takerStart = taker->app().chips;
    const std::string message = std::string(kPanel) + "chipstrans_mess_txt";

    giver->tap("lobby_mc.pointtrans_btn");
    fillInTransfer(*giver, taker->app().playerid, "40");
    confirmTransfer(*giver);
    ASSERT_TRUE(waitForPage(*giver, "loading1_mc"));
    // To the giver the lost answer looks like a broken connection, so its balance stays as it was
    // although the server has moved the chips.
    EXPECT_EQ(giver->text(message), "Network error!!!");
    EXPECT_EQ(giver->app().chips, giverStart);
    EXPECT_EQ(refreshedChips(*taker), takerStart + 40) << "the server has applied it";

    // The form is still filled in, so this sends the same transfer again. The server must answer
    // it as done without moving another 40: the giver ends 40 down, not 80.
    confirmTransfer(*giver);
    ASSERT_TRUE(waitForPage(*giver, "loading1_mc"));
    EXPECT_EQ(giver->text(message),
              "40 chips have been transferred to " + taker->app().playerid + ".");
    EXPECT_EQ(giver->app().chips, giverStart - 40);
    EXPECT_EQ(refreshedChips(*taker), takerStart + 40) << "and not again";
    // A refresh takes the figure from the server, so this doesn't rest on what the client worked
    // out from the answer.
    EXPECT_EQ(refreshedChips(*giver), giverStart - 40);
}

TEST_F(LoopbackLobbyTest, APasswordChangeLetsThePlayerInWithTheNewPasswordOnly) {
    ASSERT_TRUE(server.running());
    auto h = newApp();
    ASSERT_TRUE(h->signUp("Changer1", "OldSecret1"));
    h->tap("regs_mc.new_login_btn");
    ASSERT_TRUE(h->logIn("Changer1", "OldSecret1"));
    h->tap("lobby_mc.profile_btn");
    ASSERT_TRUE(waitForPage(*h, "loading2_mc"));
    // The names mislead here: uid_txt shows the username and uname_txt the player id.
    EXPECT_EQ(h->text(std::string(kPanel) + "uid_txt"), "username: Changer1");
    EXPECT_EQ(h->text(std::string(kPanel) + "uname_txt"), "player id: " + h->app().playerid);
    EXPECT_EQ(h->text(std::string(kPanel) + "prof_mess_txt"), "");

    h->typeInto(std::string(kPanel) + "oldpwd_txt", "OldSecret1");
    h->typeInto(std::string(kPanel) + "newpwd_txt", "NewSecret2");
    h->typeInto(std::string(kPanel) + "confirmpwd_txt", "NewSecret2");
    h->tap(std::string(kPanel) + "update_btn");
    ASSERT_TRUE(waitForPage(*h, "loading2_mc"));
    // The field falling back to its prompt is the sign that the change was accepted; otherwise the
    // page's message is printed.
    EXPECT_EQ(h->text(std::string(kPanel) + "oldpwd_txt"), "old password")
        << h->text(std::string(kPanel) + "prof_mess_txt");
    h->tap(std::string(kPanel) + "close1_btn");
    h->tap("lobby_mc.logout_btn");
    ASSERT_EQ(h->app().currentScreen(), kLoginScreen);

    // The refused attempt comes first because it leaves the login screen showing, where the second
    // attempt starts.
    EXPECT_FALSE(h->logIn("Changer1", "OldSecret1"));
    EXPECT_TRUE(h->logIn("Changer1", "NewSecret2"));
}

}  // namespace
}  // namespace roulette
