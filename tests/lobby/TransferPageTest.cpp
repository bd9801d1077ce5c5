/*
 * Drives the lobby's chip transfer page: a recipient and an amount are typed, sent, and answered
 * by a reply or a failure. The page cleans and checks the form before anything goes out, then
 * locks its controls until the answer comes. A success shows the new balance and clears the form,
 * while a failure keeps both form and balance for another try. Each test begins with the page
 * freshly opened.
 */
#include "lobby/LobbyFixture.h"
#include "lobby/LobbyScreen.h"
#include "lobby/TransferPage.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

class TransferPageTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        h.tap("lobby_mc.pointtrans_btn");
    }
    void fillIn(const std::string& recipient, const std::string& amount) {
        typeInto("recpient_txt", recipient);
        typeInto("chipstrans_txt", amount);
        h.blur();
    }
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
    EXPECT_EQ(h.color(onPage("recpient_txt")), roulette::kPlaceholderColor);
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "");
    // No reply is needed first: unlike the profile page, this one is ready as soon as it opens.
    expectReady();
}

// The field itself turns p-12ab into P-12AB, and 0050 goes out as 50. The sender is the player's
// own id.
TEST_F(TransferPageTest, TheRecipientIsTypedInUpperCaseAndSentSo) {
    fillIn("p-12ab", "0050");
    EXPECT_EQ(pageText("recpient_txt"), "P-12AB");
    tapPage("send_btn");
    EXPECT_EQ(h.lastPath(), "roulette/transfer_chips.php");
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{
                  {"sender", "P-77"}, {"receiver", "P-12AB"}, {"points", "50"}}));
}

// Unwanted characters are dropped one by one rather than spoiling the whole entry, so 1a2.5-+e3
// leaves 1, 2, 5 and 3.
TEST_F(TransferPageTest, TheAmountTakesDigitsOnly) {
    typeInto("chipstrans_txt", "1a2.5-+e3");
    EXPECT_EQ(pageText("chipstrans_txt"), "1253");
}

TEST_F(TransferPageTest, ChecksTheFormBeforeSending) {
    struct Case {
        std::string recipient;
        std::string amount;
        std::string message;
    };
    // The recipient is checked before the amount, so the first row, wrong in both, names the
    // recipient. 000 is refused because it comes down to 0, and an unfilled amount gets the same
    // message.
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
    EXPECT_EQ(requestsTo("transfer_chips.php"), 0u);
}

TEST_F(TransferPageTest, AmountsLoseTheirLeadingZeros) {
    // The first element is spelled std::pair to give the list its type, which could not be deduced
    // from the bare braces after it. Empty text counts as 0, whereas chips gives no amount at all.
    for (auto [typed, sent] : {std::pair{"007", "7"}, {"100", "100"}, {"0", "0"}, {"", "0"}}) {
        EXPECT_EQ(TransferPage::amountOf(typed), sent) << typed;
    }
    EXPECT_EQ(TransferPage::amountOf("chips"), std::nullopt);
}

TEST_F(TransferPageTest, WaitsWithSendCloseAndBackdropOutOfUse) {
    fillIn("P-12", "50");
    tapPage("send_btn");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "Please wait ...");
    EXPECT_TRUE(h.visible(onPage("loading1_mc")));
    EXPECT_FALSE(h.enabled(onPage("send_btn")));
    EXPECT_FALSE(h.enabled(onPage("close2_btn")));
    // A second tap must not send the chips twice, hence the single request counted below.
    tapPage("send_btn");
    tapPage("close2_btn");
    tapBackdrop();
    EXPECT_EQ(page(), kTransferPage);
    EXPECT_EQ(requestsTo("transfer_chips.php"), 1u);
}

TEST_F(TransferPageTest, ASuccessShowsTheNewBalanceAndClearsTheForm) {
    fillIn("P-12", "50");
    tapPage("send_btn");
    h.reply(R"({"Status":"OK","Msg":"50 chips have been transferred to P-12.","balance":1200})");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "50 chips have been transferred to P-12.");
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1200");
    EXPECT_EQ(h.app().chips, 1200);
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
    expectReady();
    // The backdrop works again once the answer is in, and closes the page.
    tapBackdrop();
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(TransferPageTest, FailuresKeepTheFormAndTheBalance) {
    struct Case {
        std::function<void()> answer;
        std::string message;
    };
    // The refusal's balance of 1 must not reach the lobby. In the last two cases Status is OK, but
    // the balance is missing or not a number, so the reply gets the same message as text that is
    // not JSON.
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
    // Filled once for the whole loop, because the fields have to survive each failure.
    fillIn("P-12", "50");
    for (const Case& c : cases) {
        tapPage("send_btn");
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
    tapPage("send_btn");
    // The close button is disabled during the wait, so the panel is turned directly.
    h.visit<LobbyScreen>().panel.turnTo(kPanelClosed);
    h.reply(R"({"Status":"OK","Msg":"done","balance":1200})");
    // The lobby keeps 1250 although the dropped reply said 1200.
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
    EXPECT_EQ(page(), kPanelClosed);
}

TEST_F(TransferPageTest, ReopeningStartsFromTheDrawnPage) {
    fillIn("P-12", "50");
    tapPage("send_btn");
    h.reply(R"({"Status":"fail","Msg":"No such player."})");
    tapPage("close2_btn");
    h.tap("lobby_mc.pointtrans_btn");
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
    EXPECT_EQ(pageText("chipstrans_mess_txt"), "");
}

// Focus empties a field that shows its placeholder. Moving on gives the placeholder back to the
// field left empty, while the newly focused one is emptied in turn.
TEST_F(TransferPageTest, FocusOutGivesBackThePlaceholderOfTheFirstEmptyField) {
    h.focus(onPage("recpient_txt"));
    EXPECT_EQ(pageText("recpient_txt"), "");
    h.focus(onPage("chipstrans_txt"));
    EXPECT_EQ(pageText("recpient_txt"), "player id");
    EXPECT_EQ(pageText("chipstrans_txt"), "");
    h.blur();
    EXPECT_EQ(pageText("chipstrans_txt"), "chips");
}

}  // namespace
}  // namespace roulette
