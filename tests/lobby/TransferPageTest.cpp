/*
 * Plays the lobby's chip transfer page through its on-screen controls and checks what it shows and
 * what it sends. A transfer takes the same path throughout: the two fields are filled in, one
 * press of send_btn asks for confirmation, and a second press of the unchanged form sends
 * transfer_chips.php. The test then answers the waiting request with a reply or a failure and
 * looks at the message line, the fields, the balance and the controls. The parameterised suite at
 * the end makes two such sends in a row and compares their request ids.
 */
#include <regex>

#include "lobby/LobbyFixture.h"
#include "lobby/LobbyScreen.h"
#include "lobby/TransferPage.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

class TransferPageTest : public LobbyFixture {
  protected:
    // The base has to bring up the lobby first, since the tap needs its button; each test then
    // begins with the page open.
    void SetUp() override {
        LobbyFixture::SetUp();
        h.tap("lobby_mc.pointtrans_btn");
    }
    // Typing replaces what a field held, so 1250 typed after 0125 leaves 1250. The blur at the end
    // takes the focus out of the amount, as when a player has finished the form.
    void fillIn(const std::string& recipient, const std::string& amount) {
        typeInto("recpient_txt", recipient);
        typeInto("chipstrans_txt", amount);
        h.blur();
    }
    // SEND, and SEND again on the confirmation it asks for.
    void sendConfirmed() {
        // Needs a valid form whose question has not been asked yet. Had it been asked, the first
        // tap would already send and the second would fall on a button out of use.
        tapPage("send_btn");
        tapPage("send_btn");
    }
    // The page at rest. It is checked before a send and again after an answer, so a page that
    // stays locked when its request has ended fails here.
    void expectReady() {
        EXPECT_FALSE(h.visible(onPage("loading1_mc")));
        EXPECT_TRUE(h.enabled(onPage("send_btn")));
        EXPECT_TRUE(h.enabled(onPage("close2_btn")));
    }
};

TEST_F(TransferPageTest, OpensWithItsPlaceholdersAndAnEmptyMessageLine) {
    EXPECT_EQ(page(), kTransferPage);
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
    // The text alone could not tell the placeholder from the same words typed by a player.
    EXPECT_EQ(h.color(onPage("recpient_txt")), roulette::kPlaceholderColor);
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "");
    expectReady();
}

TEST_F(TransferPageTest, TheRecipientIsTypedInUpperCaseAndSentSo) {
    fillIn("p-12ab", "0050");
    EXPECT_EQ(pageText("recpient_txt"), "P-12AB");
    sendConfirmed();
    EXPECT_EQ(h.lastPath(), "roulette/transfer_chips.php");
    // This is a copy, so taking the id out below leaves the recorded request as it was.
    auto fields = h.lastRequest().fields;
    std::string requestId = fields["request_id"];
    EXPECT_TRUE(std::regex_match(requestId, std::regex("[0-9a-f]{32}"))) << requestId;
    // The id is new for each transfer, so it is matched by its shape and then removed. The rest is
    // compared as a whole map, which also catches a field too many.
    fields.erase("request_id");
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"sender", "P-77"}, {"receiver", "P-12AB"}, {"points", "50"}}));
}

TEST_F(TransferPageTest, TheAmountTakesDigitsOnlyAndSaysWhyItKeepsTheRestOut) {
    typeInto("chipstrans_txt", "12");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "");
    // Of 1a2.5-+e3 only the digits 1, 2, 5 and 3 stay, so no sign, fraction or exponent can get
    // into an amount.
    typeInto("chipstrans_txt", "1a2.5-+e3");
    EXPECT_EQ(pageText("chipstrans_txt"), "1253");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), TransferPage::kWholeChipsText);
}

// A press sends nothing: it names the recipient and the amount; a second press of the same form
// sends it, and a changed form is asked about afresh.
TEST_F(TransferPageTest, ChipsLeaveOnlyOnceTheRecipientAndTheAmountAreConfirmed) {
    fillIn("P-12", "0125");
    tapPage("send_btn");
    EXPECT_EQ(requestsTo("transfer_chips.php"), 0u);
    EXPECT_EQ(pageText("chipstrans_mess_txt"),
              "Send 125 chips to P-12? Press SEND again to confirm.");
    expectReady();
    // The form changes after its question was asked. The next press must ask about 1250 and not
    // send on the strength of the answer given for 125.
    fillIn("P-12", "1250");
    tapPage("send_btn");
    EXPECT_EQ(requestsTo("transfer_chips.php"), 0u);
    EXPECT_EQ(pageText("chipstrans_mess_txt"),
              "Send 1250 chips to P-12? Press SEND again to confirm.");
    tapPage("send_btn");
    EXPECT_EQ(requestsTo("transfer_chips.php"), 1u);
    EXPECT_EQ(h.lastRequest().field("points"), "1250");
    h.reply(R"({"Status":"OK","Msg":"done","balance":0})");
    // The earlier confirmation is used up by the send, so the count stays at 1 until this form is
    // confirmed too. An amount of 1 also takes the singular "chip".
    fillIn("P-12", "1");
    tapPage("send_btn");
    EXPECT_EQ(requestsTo("transfer_chips.php"), 1u);
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "Send 1 chip to P-12? Press SEND again to confirm.");
}

TEST_F(TransferPageTest, ChecksTheFormBeforeSending) {
    struct Case {
        std::string recipient;
        std::string amount;
        std::string message;
    };
    // A placeholder counts as an empty field. The recipient is judged first: where both fields are
    // wrong, as in the first row, the message is about the player id.
    const Case cases[] = {
        {"player id", "chips", "Please enter valid player id."},
        {"", "50", "Please enter valid player id."},
        {"player id", "50", "Please enter valid player id."},
        {"P-12", "chips", "Transfer point shouldn't be zero"},
        {"P-12", "", "Transfer point shouldn't be zero"},
        {"P-12", "000", "Transfer point shouldn't be zero"},
    };
    for (const Case& c : cases) {
        // Set, not typed: the placeholders themselves and an emptied field are the cases, and no
        // typing leaves them (the amount takes digits only, a blur gives the placeholder back).
        h.field(onPage("recpient_txt")).setText(c.recipient);
        h.field(onPage("chipstrans_txt")).setText(c.amount);
        tapPage("send_btn");
        EXPECT_EQ(pageText("chipstrans_mess_txt"), c.message) << c.recipient << "/" << c.amount;
        expectReady();
    }
    // One press sends nothing even for a good form, so the refusal itself shows in the message.
    // The count adds that no two presses in a row were taken for a confirmation.
    EXPECT_EQ(requestsTo("transfer_chips.php"), 0u);
}

TEST_F(TransferPageTest, AmountsLoseTheirLeadingZeros) {
    // One zero is kept when there is nothing else, so "000", "0" and an empty field all amount to
    // "0". Only the first entry names std::pair, and the list takes its type from that one.
    for (auto [typed, sent] : {std::pair{"007", "7"}, {"100", "100"}, {"0", "0"}, {"", "0"}}) {
        EXPECT_EQ(TransferPage::amountOf(typed), sent) << typed;
    }
    // Text that is no number gives nothing instead of zero, which keeps the placeholder apart from
    // an amount.
    EXPECT_EQ(TransferPage::amountOf("chips"), std::nullopt);
}

TEST_F(TransferPageTest, WaitsWithSendCloseAndBackdropOutOfUse) {
    fillIn("P-12", "50");
    sendConfirmed();
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "Please wait ...");
    EXPECT_TRUE(h.visible(onPage("loading1_mc")));
    EXPECT_FALSE(h.enabled(onPage("send_btn")));
    EXPECT_FALSE(h.enabled(onPage("close2_btn")));
    // Taps while the request waits must do nothing: the page stays open and the count stays at 1,
    // so an impatient second press cannot send the chips twice.
    tapPage("send_btn");
    tapPage("close2_btn");
    tapBackdrop();
    EXPECT_EQ(page(), kTransferPage);
    EXPECT_EQ(requestsTo("transfer_chips.php"), 1u);
}

TEST_F(TransferPageTest, ASuccessShowsTheNewBalanceAndClearsTheForm) {
    fillIn("P-12", "50");
    sendConfirmed();
    h.reply(R"({"Status":"OK","Msg":"50 chips have been transferred to P-12.","balance":1200})");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "50 chips have been transferred to P-12.");
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1200");
    EXPECT_EQ(h.app().chips, 1200);
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
    expectReady();
    // The backdrop, dead during the wait, closes the page again once the answer is in.
    tapBackdrop();
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(TransferPageTest, FailuresKeepTheFormAndTheBalance) {
    struct Case {
        // Run only after the send, so that it answers the request then waiting.
        std::function<void()> answer;
        std::string message;
    };
    // A refusal shows the server's own words, and the balance it carries is ignored: 1250 stays,
    // not 1. An OK whose balance is absent or is no number counts as a failure, since there is no
    // new balance to show.
    const Case cases[] = {
        {[&] { h.reply(R"({"Status":"fail","Msg":"Not enough chips.","balance":1})"); },
         "Not enough chips."},
        {[&] { h.failTransport(); }, "Network error!!!"},
        {[&] { h.failSecurity(); }, "Network error!!!"},
        {[&] { h.reply("Fatal error"); }, "Internet connection error!!!"},
        {[&] { h.reply(R"({"Status":"OK","Msg":"50 chips have been transferred."})"); },
         "Internet connection error!!!"},
        {[&] { h.reply(R"({"Status":"OK","Msg":"Done.","balance":"lots"})"); },
         "Internet connection error!!!"},
    };
    // Filled in once for all rows, because each failure has to leave the form ready for the next
    // send.
    fillIn("P-12", "50");
    for (const Case& c : cases) {
        sendConfirmed();
        c.answer();
        EXPECT_EQ(pageText("chipstrans_mess_txt"), c.message);
        EXPECT_EQ(pageText("recpient_txt"), "P-12");
        EXPECT_EQ(pageText("chipstrans_txt"), "50");
        EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
        expectReady();
    }
}

TEST_F(TransferPageTest, AReplyAfterThePageWasClosedIsDropped) {
    fillIn("P-12", "50");
    sendConfirmed();
    // Turned directly, because the close button and the backdrop are out of use during the wait.
    h.visit<LobbyScreen>().panel.turnTo(kPanelClosed);
    h.reply(R"({"Status":"OK","Msg":"done","balance":1200})");
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(TransferPageTest, ReopeningStartsFromTheDrawnPage) {
    fillIn("P-12", "50");
    sendConfirmed();
    // A refusal keeps the form filled, so the clean fields seen below come from the reopening and
    // not from the answer.
    h.reply(R"({"Status":"fail","Msg":"No such player."})");
    tapPage("close2_btn");
    h.tap("lobby_mc.pointtrans_btn");
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "");
}

TEST_F(TransferPageTest, FocusOutGivesBackThePlaceholderOfTheFirstEmptyField) {
    h.focus(onPage("recpient_txt"));
    EXPECT_EQ(pageText("recpient_txt"), "");
    // Moving on gives the recipient its placeholder back while the amount, now in focus, loses its
    // own. At the blur the amount is then the only empty field left.
    h.focus(onPage("chipstrans_txt"));
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "");
    h.blur();
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
}

// Declared early because Retry holds a function that takes the fixture, and the fixture is in turn
// parameterised by Retry.
class TransferRetryTest;

// What happens between two presses of SEND, and whether the second sends the first's request id.
struct Retry {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<void(TransferRetryTest&)> between;
    bool sameId;
};

// GoogleTest finds this overload by itself and prints a failing row by its name instead of its raw
// bytes.
void PrintTo(const Retry& retry, std::ostream* out) {
    *out << retry.name;
}

// The using lines make these members public, since the lambdas in the rows are not members of the
// fixture.
class TransferRetryTest : public TransferPageTest, public ::testing::WithParamInterface<Retry> {
  public:
    using TransferPageTest::fillIn;
    using TransferPageTest::h;
    std::string sentId() { return h.lastRequest().field("request_id").value_or(""); }
};

TEST_P(TransferRetryTest, SendsTheSameRequestIdOnlyForTheSameUnansweredTransfer) {
    fillIn("P-12", "50");
    sendConfirmed();
    std::string first = sentId();
    // A missing id reads as an empty string, and two of those would compare equal, so the length
    // of both is checked.
    ASSERT_EQ(first.size(), 32u);
    GetParam().between(*this);
    sendConfirmed();
    // Without a second request, sentId() could read the first one again and pass for a resend.
    ASSERT_EQ(requestsTo("transfer_chips.php"), 2u);
    EXPECT_EQ(sentId() == first, GetParam().sameId) << first << " then " << sentId();
    EXPECT_EQ(sentId().size(), 32u);
}

// The id is kept as long as no readable outcome has arrived for the same recipient and amount. A
// success, a refusal or a changed form makes the next send a new transfer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferRetryTest,
    ::testing::Values(
        Retry{"TransportFailure", [](TransferRetryTest& t) { t.h.failTransport(); }, true},
        Retry{"SecurityFailure", [](TransferRetryTest& t) { t.h.failSecurity(); }, true},
        Retry{"UnreadableReply", [](TransferRetryTest& t) { t.h.reply("Fatal error"); }, true},
        Retry{"SuccessWithoutBalance",
              [](TransferRetryTest& t) { t.h.reply(R"({"Status":"OK","Msg":"Done."})"); }, true},
        Retry{"PageLeftBeforeTheAnswer",
              [](TransferRetryTest& t) {
                  t.h.visit<LobbyScreen>().panel.turnTo(kPanelClosed);
                  t.h.reply(R"({"Status":"OK","Msg":"done","balance":1200})");
                  t.h.tap("lobby_mc.pointtrans_btn");
                  // Reopening clears the form, so it is typed again. 050 loses its zero and is the
                  // same transfer as 50, and the dropped success does not count as an answer.
                  t.fillIn("P-12", "050");
              },
              true},
        Retry{"Success",
              [](TransferRetryTest& t) {
                  t.h.reply(R"({"Status":"OK","Msg":"50 chips sent.","balance":1200})");
                  // The same recipient and amount as before, yet a new transfer, because the first
                  // one was answered.
                  t.fillIn("P-12", "50");
              },
              false},
        Retry{
            "Refusal",
            [](TransferRetryTest& t) { t.h.reply(R"({"Status":"fail","Msg":"No such player."})"); },
            false},
        Retry{"AmountChanged",
              [](TransferRetryTest& t) {
                  t.h.failTransport();
                  // The failure alone would keep the id, as in the first row; the new amount is
                  // what changes it.
                  t.fillIn("P-12", "60");
              },
              false},
        Retry{"RecipientChanged",
              [](TransferRetryTest& t) {
                  t.h.failTransport();
                  t.fillIn("P-13", "50");
              },
              false}),
    [](const ::testing::TestParamInfo<Retry>& info) { return info.param.name; });

}  // namespace
}  // namespace roulette
