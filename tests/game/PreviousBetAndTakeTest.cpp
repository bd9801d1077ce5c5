/*
 * Covers the money path of a game: posting a bet, storing it for a repeat, offering that repeat in
 * later games, and taking a held win. One fixture puts stakes straight on the tiles and can play a
 * whole game through to the next, the other enters with a win waiting. The tests answer requests
 * themselves, accepting, refusing or failing them, and check that credits, bet text, tiles, chips
 * and the stored bet agree afterwards. Most amounts are small, so each balance can be followed by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "game/GameScreen.h"
#include "game/TakeWinnings.h"
#include "game/support/GameFixture.h"
#include "platform/storage/LocalStore.h"
#include "table/SlotCatalogue.h"

namespace roulette::test {
namespace {

constexpr const char* kRead = "roulette/flashreader/roulette_read.php";
constexpr const char* kWrite = "roulette/flashreader/roulette_write.php";
constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";
constexpr const char* kTake = "roulette/flashreader/roulette_take.php";
// Positions in the wire order of slots, used for tiles and for the stored stakes alike; they are
// not table numbers.
constexpr std::size_t kPt17 = 20;
constexpr std::size_t kRed = 157;
// From 00:05 to the refresh: the clock runs out, hand-over, switch, spin, result, pause, return.
constexpr double kFromAskToRefresh = 5000 + 1000 + 3000 + 7800 + 2000 + 3000 + 3000 + 400;

class PreviousBetTest : public GameFixture {
  protected:
    BetBoard& board() { return h.visit<GameScreen>().board(); }
    // Puts an amount on a tile without dragging a chip. The bet total is raised with it, but the
    // credits are not, so a test that needs lower credits sets them itself.
    void stake(std::size_t index, std::uint32_t amount) {
        board().wireTiles().at(index)->setStake(amount);
        h.gameRecord().betAmount += amount;
    }
    nlohmann::json accepted(double balance) {
        return {{"Status", "OK"}, {"Msg", "Your bet has been accepted."}, {"balance", balance}};
    }
    // From the cut-off of a game whose bet is in to the next game, entered with 16 s left.
    void finishGame(double nextBalance) {
        // Ten seconds lead from 15 to 5, where the winning number is requested; that request must
        // exist before it can be answered.
        h.advance(10000);
        answerLastTo(kWinRead, winningNumber("pt3", 0, "Lose", true));
        // The parts add up to 25200 ms, after which the client has asked for the next game.
        h.advance(kFromAskToRefresh);
        answerLastTo(kRead, currentGame(16, nextBalance));
    }
    // Posts what lies on the board, has it accepted and plays on to the next game.
    void postAndGoToTheNextGame() {
        h.tap("betBoard.bet_btn");
        answerLastTo(kWrite, accepted(985));
        // The games start at 16, so this second brings the clock to the cut-off where finishGame
        // begins.
        h.advance(1000);
        finishGame(100);
    }
    // The two buttons replace each other, so an offered repeat also means that the bet button is
    // hidden.
    bool repeatOffered() {
        return h.visible("betBoard.prevbet_btn") && !h.visible("betBoard.bet_btn");
    }
};

TEST_F(PreviousBetTest, PostingStoresEveryStakeAndTheTotal) {
    enterGame(currentGame(60));
    stake(kPt17, 5);
    stake(kRed, 10);
    h.tap("betBoard.bet_btn");
    const LocalStore& store = *h.app().soPrevBet;
    nlohmann::json stakes = store.get("soTempArr").value();
    ASSERT_EQ(stakes.size(), 159u);
    for (std::size_t i = 0; i < stakes.size(); ++i) {
        // The stored list has an entry for each of the 159 slots, zeros included; only positions
        // 20 and 157 hold stakes here.
        unsigned expected = i == kPt17 ? 5 : i == kRed ? 10 : 0;
        EXPECT_EQ(stakes[i].get<unsigned>(), expected) << i;
    }
    EXPECT_EQ(store.get("totBet").value(), 15);
    // Opens the store a second time by name, which shows that the data does not just sit in the
    // app's own copy.
    EXPECT_TRUE(h.openStore("roulette-sopb")->has("soTempArr")) << "written through at once";
    EXPECT_EQ(lastTo(kWrite).field("pt17"), "5");
    EXPECT_EQ(lastTo(kWrite).field("red"), "10");
    EXPECT_EQ(lastTo(kWrite).field("total_bet"), "15");
}

TEST_F(PreviousBetTest, AChipLandingOnAStakedTileIsLabelledWithTheTilesNewTotal) {
    enterGame(currentGame(60, 1000));
    struct Drop {
        const char* rackChip;
        const char* label;
    };
    // The second chip adds 50 to the 100 already there, so it is labelled 150 and not with its own
    // value.
    for (Drop drop : {Drop{"betBoard.coin100", "100"}, Drop{"betBoard.coin50", "150"}}) {
        // Pressing and releasing the rack chip chooses it; the drag that follows then places that
        // value.
        h.press(drop.rackChip);
        h.release(drop.rackChip);
        dragChipOnto(h, "pt17");
        EXPECT_EQ(board().chips().back()->valueTxt().text(), drop.label);
        EXPECT_EQ(h.text("betBoard.bet_txt"), drop.label);
    }
    EXPECT_EQ(board().tileNamed("pt17")->stake(), 150u);
    EXPECT_EQ(h.gameRecord().betAmount, 150u);
    EXPECT_EQ(h.text("betBoard.credit_txt"), "850");
}

TEST_F(PreviousBetTest, TheSubmissionCarriesEverySlotTheCountersAndTheBoardOnlySplits) {
    enterGame(currentGame(60, 500));
    stake(kRed, 100);
    stake(static_cast<std::size_t>(SlotCatalogue::find("split_1_2")->index), 25);
    // This split has a tile on the board but no place among the wire slots, so it is reached by
    // name and not by index.
    board().tileNamed("split_0_2")->setStake(10);
    h.gameRecord().betAmount += 10;
    // 500 less the stakes of 100, 25 and 10.
    h.gameRecord().remainingCoins = 365;
    h.tap("betBoard.bet_btn");
    const auto& request = lastTo(kWrite);
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        std::string expected = slot.key == "red" ? "100" : slot.key == "split_1_2" ? "25" : "0";
        EXPECT_EQ(request.field(slot.key), expected) << slot.key;
    }
    EXPECT_EQ(request.field("split_0_2"), "10");
    EXPECT_EQ(request.field("split_2_37"), "0");
    EXPECT_EQ(request.field("total_bet"), "135");
    EXPECT_EQ(request.field("current_balance"), "365");
    EXPECT_EQ(request.field("gameid"), "5001");
    EXPECT_EQ(request.field("userid"), kPlayer);
    // The 159 wire slots, the two splits that exist on the board alone, and five further fields.
    EXPECT_EQ(request.sentFields.size(), 159u + 2 + 5);
    EXPECT_EQ(info(), "Please wait while accepting your bet ...");
}

// Follows one bet through three games: placed by hand in the first, repeated in the second and
// third, and no longer offered in the fourth.
TEST_F(PreviousBetTest, TheRepeatButtonOffersTheSameBetOnAtMostTwoGamesInARow) {
    enterGame(currentGame(16));
    stake(kPt17, 5);
    stake(kRed, 10);
    postAndGoToTheNextGame();
    ASSERT_TRUE(repeatOffered());

    h.tap("betBoard.prevbet_btn");
    // Counts the repeats of the stored bet; at 2 the offer ends.
    EXPECT_DOUBLE_EQ(h.gameRecord().soCounter, 1);
    ASSERT_EQ(h.visit<GameScreen>().previousBet.chipArr2.size(), 2u);
    EXPECT_EQ(h.visit<GameScreen>().previousBet.chipArr2[0].getAs<Chip>()->valueTxt().text(), "5");
    EXPECT_EQ(h.visit<GameScreen>().previousBet.chipArr2[1].getAs<Chip>()->valueTxt().text(), "10");
    const Chip& repeated = *h.visit<GameScreen>().previousBet.chipArr2[0].getAs<Chip>();
    // The anchor is converted from board to stage coordinates, because the chip's bounds are given
    // on the stage.
    const Point anchor = board().part().localToStage(board().wireTiles()[kPt17]->anchor());
    const Rect shown = repeated.stageBounds();
    EXPECT_DOUBLE_EQ(shown.x + shown.w / 2, anchor.x) << "centred on the straight";
    EXPECT_DOUBLE_EQ(shown.y + shown.h / 2, anchor.y) << "centred on the straight";
    EXPECT_EQ(h.text("betBoard.bet_txt"), "15");
    // The new game began with 100 credits, and the repeat takes its 15 off at once, before the
    // server has answered.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "85");
    EXPECT_EQ(lastTo(kWrite).field("pt17"), "5");
    EXPECT_EQ(lastTo(kWrite).field("red"), "10");
    answerLastTo(kWrite, accepted(85));
    h.advance(1000);
    // The next game reports the 85 left after the first repeat; the second one brings it to 70.
    finishGame(85);
    ASSERT_TRUE(repeatOffered());

    h.tap("betBoard.prevbet_btn");
    EXPECT_DOUBLE_EQ(h.gameRecord().soCounter, 2);
    answerLastTo(kWrite, accepted(70));
    h.advance(1000);
    finishGame(70);
    EXPECT_FALSE(repeatOffered());
    // With the repeat used up, the ordinary bet button takes its place again.
    EXPECT_TRUE(h.visible("betBoard.bet_btn"));
}

// How a game ended: the stake that lay on the table and the message the server gave for it. The
// name also becomes the test's name.
struct EndedGame {
    const char* name;
    std::uint32_t staked;
    const char* reply;
};

// Found by GoogleTest when it prints a parameter, so that a failure shows the name in place of raw
// bytes.
void PrintTo(const EndedGame& game, std::ostream* out) {
    *out << game.name;
}

class PreviousBetOfferTest : public PreviousBetTest,
                             public testing::WithParamInterface<EndedGame> {};

// The clock posts whatever lies on the table at the cut-off and the store keeps it, empty or
// not; only a bet with a stake is worth offering again.
TEST_P(PreviousBetOfferTest, TheRepeatIsOfferedAfterAGameThatEndedWithAStakeOnly) {
    const EndedGame& c = GetParam();
    enterGame(currentGame(16));
    ASSERT_FALSE(repeatOffered());
    if (c.staked > 0) {
        stake(kPt17, c.staked);
    }
    // From 16 to 5: the cut-off on the way posts whatever is on the table, and the last step asks
    // for the winning number.
    h.advance(11000);
    answerLastTo(kWinRead, winningNumber("pt3", 0, "Lose", true));
    // The bet is answered only now, with the clock at zero, so the result is known before the bet
    // is confirmed.
    h.advance(5000);
    ASSERT_EQ(lastTo(kWrite).field("total_bet"), std::to_string(c.staked));
    answerLastTo(kWrite, {{"Status", "OK"}, {"Msg", c.reply}, {"balance", 100 - c.staked}});
    // Five of the seconds counted from the request at 5 have already been spent above.
    h.advance(kFromAskToRefresh - 5000);
    answerLastTo(kRead, currentGame(16, 100 - c.staked));

    const LocalStore& store = *h.app().soPrevBet;
    ASSERT_TRUE(store.has("soTempArr")) << "the store is written as before";
    EXPECT_EQ(store.get("soTempArr").value()[kPt17], c.staked);
    EXPECT_EQ(store.get("totBet").value(), c.staked);
    // The store holds a list in both cases, so its presence alone cannot decide the offer; the
    // stake does.
    EXPECT_EQ(repeatOffered(), c.staked > 0);
    EXPECT_EQ(h.visible("betBoard.bet_btn"), c.staked == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, PreviousBetOfferTest,
    testing::Values(EndedGame{"NothingPlaced", 0, "No chips were placed in this game."},
                    EndedGame{"AStake", 5, "Your bet has been accepted."}),
    [](const testing::TestParamInfo<EndedGame>& info) { return std::string(info.param.name); });

// The stake on split_0_2 lies outside the 159 wire slots. If the repeat dropped it, the slots
// would add up to 5 while the total said 15.
TEST_F(PreviousBetTest, ARepeatCarriesTheBoardOnlySplitsSoItsTotalAddsUp) {
    enterGame(currentGame(16));
    stake(kPt17, 5);
    board().tileNamed("split_0_2")->setStake(10);
    h.gameRecord().betAmount += 10;
    postAndGoToTheNextGame();
    ASSERT_TRUE(repeatOffered());

    h.tap("betBoard.prevbet_btn");
    const auto& request = lastTo(kWrite);
    EXPECT_EQ(request.field("pt17"), "5");
    EXPECT_EQ(request.field("split_0_2"), "10");
    EXPECT_EQ(request.field("split_2_37"), "0");
    EXPECT_EQ(request.field("total_bet"), "15");
    EXPECT_EQ(h.visit<GameScreen>().previousBet.chipArr2.size(), 2u);
    EXPECT_EQ(h.text("betBoard.credit_txt"), "85");
}

TEST_F(PreviousBetTest, ARefusedBetForgetsThePreviousBetAndGivesTheChipsBack) {
    h.app().soPrevBet->set("soTempArr", nlohmann::json::array());
    enterGame(currentGame(60, 500));
    // Two real chips of 5, unlike the stakes set directly in other tests, so the credits fall to
    // 490.
    dragChipOnto(h, "red");
    dragChipOnto(h, "pt3");
    EXPECT_EQ(h.text("betBoard.credit_txt"), "490");
    h.tap("betBoard.bet_btn");
    EXPECT_EQ(lastTo(kWrite).field("red"), "5");
    EXPECT_EQ(lastTo(kWrite).field("current_balance"), "490");
    answerLastTo(kWrite, {{"Status", "fail"}, {"Msg", "Betting for this game is closed."}});
    EXPECT_EQ(info(), "Betting for this game is closed.");
    // Posting had stored this bet; the refusal removes it again, so it cannot be offered as a
    // repeat.
    EXPECT_FALSE(h.app().soPrevBet->has("soTempArr"));
    EXPECT_FALSE(h.visible("betBoard.prevbet_btn"));
    EXPECT_TRUE(h.visible("betBoard.bet_btn"));
    // The bet button is back in sight but cannot be used, because the server has closed this game.
    EXPECT_FALSE(h.enabled("betBoard.bet_btn"));
    EXPECT_EQ(h.text("betBoard.bet_txt"), "0");
    // Both chips are refunded, 490 plus 10, and the player stays on the game screen.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "500");
    EXPECT_TRUE(board().chips().empty());
    EXPECT_EQ(screen(), kGameScreen);
}

TEST_F(PreviousBetTest, ARefusedRepeatTakesItsChipsOffAndGivesTheCreditsBack) {
    enterGame(currentGame(16));
    stake(kPt17, 5);
    stake(kRed, 10);
    postAndGoToTheNextGame();
    h.tap("betBoard.prevbet_btn");
    ASSERT_EQ(h.text("betBoard.credit_txt"), "85");

    answerLastTo(kWrite, {{"Status", "fail"}, {"Msg", "Betting for this game is closed."}});
    EXPECT_EQ(info(), "Betting for this game is closed.");
    // The repeat had taken 15 from 100; the refusal returns it and clears the two tiles as well as
    // their chips.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "100");
    EXPECT_EQ(h.text("betBoard.bet_txt"), "0");
    EXPECT_TRUE(h.visit<GameScreen>().previousBet.chipArr2.empty());
    EXPECT_EQ(board().wireTiles()[kPt17]->stake(), 0u);
    EXPECT_EQ(board().wireTiles()[kRed]->stake(), 0u);
    EXPECT_FALSE(h.app().soPrevBet->has("soTempArr"));
    EXPECT_TRUE(h.visible("betBoard.bet_btn"));
}

TEST_F(PreviousBetTest, AnAcceptedBetShowsTheServersBalanceAtTheNextRedraw) {
    enterGame(currentGame(60, 500));
    stake(kRed, 100);
    // Brings the credits in line with the stake by hand and redraws them, since setting a stake
    // does not touch them.
    h.gameRecord().remainingCoins = 400;
    h.visit<GameScreen>().counters.setCoinValues();
    h.tap("betBoard.bet_btn");
    // The server's 390 differs from the client's 400, which makes it visible whose balance is
    // shown and when.
    answerLastTo(kWrite, accepted(390));
    EXPECT_EQ(info(), "Your bet has been accepted.");
    EXPECT_DOUBLE_EQ(h.app().chips, 390);
    // The reply updates the app's chips at once, while the text keeps its old value until the
    // counters are redrawn.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "400");
    h.visit<GameScreen>().counters.setCoinValues();
    EXPECT_EQ(h.text("betBoard.credit_txt"), "390");
}

TEST_F(PreviousBetTest, BetFailuresReturnToTheLobby) {
    struct Case {
        bool network;
        const char* message;
    };
    // A lost connection and a reply that is not JSON both end the visit, each with its own message
    // in the lobby.
    for (Case c : {Case{true, "Network Error!!!"}, Case{false, "Internet connection error!!!"}}) {
        enterGame(currentGame(60));
        stake(kRed, 100);
        h.tap("betBoard.bet_btn");
        if (c.network) {
            h.failTransport();
        } else {
            h.reply("{oops");
        }
        EXPECT_EQ(screen(), kLobbyScreen);
        EXPECT_EQ(lobbyMessage(), c.message);
        EXPECT_FALSE(h.clockRuns());
    }
}

class TakeTest : public GameFixture {
  protected:
    // Enters with 95 credits, 360 won and a bet of 10. The previous game's id is set to 4999, so
    // it can be told from the current one in the take request.
    void enterWithHeldWin() {
        nlohmann::json data = previousWin(95, 360, 10);
        data["prev_gameid"] = "4999";
        data["pt17"] = 10;
        enterGame(data);
    }
};

TEST_F(TakeTest, AHeldWinPulsesTheTakeButtonAndSaysWhatToDoUntilTheTake) {
    enterWithHeldWin();
    EXPECT_EQ(info(), TakeWinnings::kTakeHintText);
    ASSERT_TRUE(h.visible(TakeWinnings::kGlowPart));
    std::vector<double> alphas;
    for (int i = 0; i < 8; ++i) {
        // Sampling every half pulse for four pulses catches the halo both faded and bright without
        // relying on the exact curve.
        h.advance(TakeWinnings::kPulseMs / 2);
        alphas.push_back(h.part(TakeWinnings::kGlowPart).alpha());
    }
    const auto [low, high] = std::minmax_element(alphas.begin(), alphas.end());
    EXPECT_LT(*low, 0.5) << "the halo fades";
    EXPECT_GT(*high, 0.8) << "and comes back";

    h.tap("betBoard.take_btn");
    EXPECT_FALSE(h.visible(TakeWinnings::kGlowPart));
    EXPECT_EQ(info(), TakeWinnings::kTakingText);
    answerLastTo(kTake, {{"Status", "OK"}, {"Msg", "Taken."}, {"balance", 455}});
    answerLastTo(kRead, currentGame(70, 455));
    // Three more pulses would bring the halo back if its animation were still running.
    h.advance(3 * TakeWinnings::kPulseMs);
    EXPECT_FALSE(h.visible(TakeWinnings::kGlowPart));
    EXPECT_NE(info(), TakeWinnings::kTakeHintText);
}

TEST_F(TakeTest, TheBetAndTheTakeShowTheBusyIndicatorWhileTheServerAnswers) {
    struct Case {
        const char* name;
        bool heldWin;
        const char* button;
        const char* path;
        nlohmann::json reply;  // null: the request fails on the way
    };
    // Covers the ways a wait can end: accepted, refused and lost on the way. The indicator must go
    // in each of them.
    const Case cases[] = {
        {"accepted bet",
         false,
         "betBoard.bet_btn",
         kWrite,
         {{"Status", "OK"}, {"Msg", "Accepted."}, {"balance", 985}}},
        {"refused bet", false, "betBoard.bet_btn", kWrite, {{"Status", "fail"}, {"Msg", "No."}}},
        {"accepted take",
         true,
         "betBoard.take_btn",
         kTake,
         {{"Status", "OK"}, {"Msg", "Taken."}, {"balance", 455}}},
        {"lost take", true, "betBoard.take_btn", kTake, nullptr},
    };
    for (const Case& c : cases) {
        if (c.heldWin) {
            enterWithHeldWin();
        } else {
            enterGame(currentGame(60, 1000));
            // Only the tile and the total are set, which is enough for the bet button to post a
            // bet.
            h.visit<GameScreen>().board().wireTiles().at(kPt17)->setStake(10);
            h.gameRecord().betAmount = 10;
        }
        EXPECT_FALSE(h.visible("betBoard.busy_mc")) << c.name;
        h.tap(c.button);
        ASSERT_TRUE(h.lastRequest().goesTo(c.path)) << c.name;
        EXPECT_TRUE(h.visible("betBoard.busy_mc")) << c.name;
        if (c.reply.is_null()) {
            h.failTransport();
        } else {
            answerLastTo(c.path, c.reply);
        }
        // Checked before leaving the screen, so it is the reply and not the exit that has hidden
        // the indicator.
        EXPECT_FALSE(h.visible("betBoard.busy_mc")) << c.name;
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(TakeTest, AnAcceptedTakeMovesThePaidAmountIntoTheCredits) {
    enterWithHeldWin();
    h.tap("betBoard.take_btn");
    const auto& request = lastTo(kTake);
    // The win belongs to the game before, so the request names the previous id.
    EXPECT_EQ(request.field("gameid"), "4999");
    EXPECT_EQ(request.field("userid"), kPlayer);
    EXPECT_EQ(request.field("run"), "true");
    EXPECT_EQ(info(), "Please wait while taking your winning...");
    EXPECT_FALSE(h.enabled("betBoard.take_btn"));
    // While the request is open the take button is out of use but keeps its full look; it is
    // dimmed only when the take is over.
    EXPECT_DOUBLE_EQ(h.part("betBoard.take_btn").alpha(), 1);
    EXPECT_FALSE(h.enabled("betBoard.back_btn"));
    EXPECT_FALSE(h.visit<GameScreen>().board().glowing());

    answerLastTo(kTake, {{"Status", "OK"}, {"Msg", "Taken."}, {"balance", 455}});
    // 95 credits plus the 360 won, which equals the balance in the reply.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "455");
    EXPECT_EQ(h.text("betBoard.paid_txt"), "0");
    EXPECT_DOUBLE_EQ(h.app().chips, 455);
    EXPECT_TRUE(h.visit<GameScreen>().chipArr1.empty());
    // The take is followed at once by a read for the current game, whose reply then sets the clock
    // to 70 seconds.
    EXPECT_TRUE(h.lastRequest().goesTo(kRead));
    EXPECT_TRUE(h.enabled("betBoard.bet_btn"));
    answerLastTo(kRead, currentGame(70, 455));
    EXPECT_EQ(h.text("betBoard.time_txt"), "01:10");
}

// A refusal is a final answer: there is nothing left to take, so the button is dimmed and betting
// opens. The chips of the held bet stay on the table.
TEST_F(TakeTest, ARefusedTakeShowsTheMessageAndOpensTheBoard) {
    enterWithHeldWin();
    h.tap("betBoard.take_btn");
    answerLastTo(kTake, {{"Status", "fail"}, {"Msg", "This win has been taken already."}});
    EXPECT_EQ(info(), "This win has been taken already.");
    EXPECT_TRUE(h.enabled("betBoard.bet_btn"));
    EXPECT_FALSE(h.enabled("betBoard.take_btn"));
    EXPECT_DOUBLE_EQ(h.part("betBoard.take_btn").alpha(), 0.5);
    EXPECT_EQ(h.visit<GameScreen>().chipArr1.size(), 1u);
    EXPECT_FALSE(h.visible(TakeWinnings::kGlowPart));
}

// A lost request leaves it open whether the win was taken, so the amount, the chips and the button
// stay as they were and the player can ask again.
TEST_F(TakeTest, ANetworkFailureGivesTheButtonsBackAndChangesNothingElse) {
    enterWithHeldWin();
    h.tap("betBoard.take_btn");
    h.failTransport();
    EXPECT_EQ(info(), "Network Error!!!");
    EXPECT_TRUE(h.enabled("betBoard.take_btn"));
    EXPECT_TRUE(h.enabled("betBoard.back_btn"));
    EXPECT_EQ(h.text("betBoard.paid_txt"), "360");
    EXPECT_EQ(h.visit<GameScreen>().chipArr1.size(), 1u);
    EXPECT_TRUE(h.visible(TakeWinnings::kGlowPart)) << "the halo is back with the button";
    h.tap("betBoard.take_btn");
    EXPECT_TRUE(h.lastRequest().goesTo(kTake)) << "the take button answers again";
}

// Unlike a lost connection, a reply that cannot be read ends the visit.
TEST_F(TakeTest, AnUnreadableTakeReplyReturnsToTheLobby) {
    enterWithHeldWin();
    h.tap("betBoard.take_btn");
    h.reply("<html>502</html>");
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_EQ(lobbyMessage(), "Internet connection error!!!");
}

}  // namespace
}  // namespace roulette::test
