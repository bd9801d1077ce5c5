/*
 * Checks the spin at the end of a game through the headless app: the request for the winning
 * number, the turning wheel and ball, and the return to the lobby when the answer fails. The spin
 * tests fix two random draws, enter a game six seconds before its end, answer or leave open the
 * request, then advance the virtual clock and read the rotations from the display parts. The time
 * constants have to agree with the app's own stage lengths, or the checks look at the wrong
 * moment. The sound test ties the clip's length to the same durations.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppRecord.h"
#include "app/RouletteApp.h"
#include "game/GameScreen.h"
#include "game/WheelSpin.h"
#include "game/support/GameFixture.h"

namespace roulette::test {
namespace {

constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";
constexpr double kToSpinStart = 6000 + 1000 + 3000;  // from 6 s left: 00:00, hand-over, switch
constexpr double kSpinMs = 6300;
constexpr double kDecelMs = 1500;
constexpr double kFrameSlack = 200;  // each stage starts on the frame after the last one ends

// The clip's length from its header: the data chunk's size over the bytes per second.
double wavSeconds(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 44> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    // Reads four bytes with the lowest first, so the bytes 16, 39, 0, 0 give 16 + 39 * 256 =
    // 10000.
    auto word = [&header](std::size_t at) {
        return static_cast<std::uint32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                                          header[at + 3] << 24);
    };
    // The offsets 28 and 40 fit only a header of 44 bytes with the data chunk right behind the
    // format. A file with another chunk in between fails here instead of giving a wrong length
    // unnoticed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header[36]), 4), "data");
    return static_cast<double>(word(40)) / word(28);
}

TEST(WheelSpinSound, TheSpinClipLastsAsLongAsTheSpinSoTheBallLandsWithTheWheel) {
    const AppRecord record;
    const double spinSeconds = (record.spinTime + record.decelTime) / 1000;
    EXPECT_DOUBLE_EQ(spinSeconds, (kSpinMs + kDecelMs) / 1000);
    EXPECT_NEAR(wavSeconds(std::filesystem::path(ROULETTE_ASSET_DIR) / "sounds" / "WheelSpin.wav"),
                spinSeconds, 0.05);
}

class WheelSpinTest : public GameFixture {
  protected:
    // Enters with six seconds left, so the first tick asks for the number.
    void enterBeforeTheAsk(double stoppingAngle, double settlingFraction) {
        // The half degree puts the draw midway between two whole degrees, so rounding in the
        // division cannot tip it into the neighbour: 100 becomes 100.5 / 180, and the wheel is
        // expected to stop at exactly 100.
        h.random = FixedRandom({(stoppingAngle + 0.5) / 180, settlingFraction});
        enterGame(currentGame(6));
        h.advance(1000);
    }
    void answerNumber(const std::string& key) {
        answerLastTo(kWinRead, winningNumber(key, 0, "Lose", false));
    }
    double wheel() { return h.part("wheel_mc.wheel").rotation(); }
    double ball() { return h.part("wheel_mc.ball").rotation(); }
    double ballRadius() { return h.part("wheel_mc.ball.ballIMG").y(); }
    // The ball's angle measured on the wheel, in [0, 360).
    double ballOnWheel() {
        // The 720 keeps the first argument of fmod positive, since fmod takes its sign from there.
        // A ball at -154 on a wheel at 120 gives -274 + 720 = 446, which leaves 86.
        double angle = std::fmod(ball() - wheel() + 720, 360);
        return angle;
    }
};

TEST_F(WheelSpinTest, PocketAnglesComeFromTheTable) {
    EXPECT_DOUBLE_EQ(WheelSpin::getSpinDegree(0), 0);
    EXPECT_DOUBLE_EQ(WheelSpin::getSpinDegree(17), 86);
    EXPECT_DOUBLE_EQ(WheelSpin::getSpinDegree(37), 180.5);
    EXPECT_DOUBLE_EQ(WheelSpin::getSpinDegree(2), 351);
    // 37 is the double zero's number; the one after it has no angle of its own and reads as 0.
    EXPECT_DOUBLE_EQ(WheelSpin::getSpinDegree(38), 0);
}

TEST_F(WheelSpinTest, TheWinningNumberReplyIsKeptWithoutRedrawing) {
    enterBeforeTheAsk(0, 0.5);
    // Taken before the reply, so that the comparison at the end shows the win of 360 reached the
    // record but not the board.
    std::string credits = h.text("betBoard.paid_txt");
    answerLastTo(kWinRead, winningNumber("pt37", 360, "Win", true));
    GameRecord& record = h.gameRecord();
    EXPECT_EQ(record.rouletteWinNo, "pt37");
    EXPECT_EQ(record.stopNumber, 37u);
    EXPECT_DOUBLE_EQ(record.rouletteWinAmt, 360);
    EXPECT_EQ(record.payoutAmount, 360u);
    EXPECT_EQ(record.cwinStat, "Win");
    EXPECT_TRUE(record.cbetIn);
    EXPECT_EQ(h.text("betBoard.paid_txt"), credits);
}

struct SpinCase {
    const char* key;
    double stoppingAngle;
    double wheelEnd;
    // The pocket's angle plus wheelEnd, brought into the range from -180 to 180: 86 + 100 = 186
    // reads -174, and 351 + 30 = 381 reads 21.
    double ballEnd;
};

class SpinEndTest : public WheelSpinTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinEndTest, TheBallSettlesInTheDrawnPocket) {
    const SpinCase& c = GetParam();
    enterBeforeTheAsk(c.stoppingAngle, 0.5);
    answerNumber(c.key);
    // enterBeforeTheAsk has already used up 1000 ms of the way to the spin.
    h.advance(kToSpinStart - 1000);
    EXPECT_DOUBLE_EQ(ballRadius(), -204);
    h.advance(kSpinMs / 2);
    // Two of the cases stop at 0, where the wheel also starts, so only a look halfway through
    // shows that it turned.
    EXPECT_NE(wheel(), 0);
    h.advance(kSpinMs / 2 + kDecelMs + kFrameSlack);
    EXPECT_NEAR(wheel(), c.wheelEnd, 1e-9);
    EXPECT_NEAR(ball(), c.ballEnd, 1e-9);
    EXPECT_NEAR(ballRadius(), -134, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Pockets, SpinEndTest,
                         ::testing::Values(SpinCase{"pt37", 0, 0, -179.5}, SpinCase{"pt0", 0, 0, 0},
                                           SpinCase{"pt17", 100, 100, -174},
                                           SpinCase{"pt2", 30, 30, 21}));

TEST_F(WheelSpinTest, DoubleZeroLiesOppositeZeroOnTheWheel) {
    enterBeforeTheAsk(57, 0.3);
    answerNumber("pt37");
    h.advance(kToSpinStart - 1000 + kSpinMs + kDecelMs + kFrameSlack);
    // The ball itself reads 180.5 + 57 - 360 = -122.5 here; taking the wheel's 57 away again
    // leaves the pocket's own angle.
    EXPECT_NEAR(ballOnWheel(), 180.5, 1e-9);
}

TEST_F(WheelSpinTest, ANearZeroSettlingTimePutsTheBallAtOnceWhileTheWheelTurnsOn) {
    enterBeforeTheAsk(120, 0);
    answerNumber("pt17");
    h.advance(kToSpinStart - 1000 + kSpinMs + kFrameSlack);
    EXPECT_NEAR(ball(), -154, 1e-9) << "86 + 120 = 206 reads -154";
    // The wheel is still slowing down at this point and has not reached its stop at 120, while the
    // ball is already at its final angle.
    EXPECT_LT(wheel(), 120);
    h.advance(kDecelMs);
    EXPECT_NEAR(ballOnWheel(), 86, 1e-9);
}

TEST_F(WheelSpinTest, WithoutThisGamesNumberTheBallStaysOnItsTrack) {
    enterBeforeTheAsk(40, 0.5);
    // The request stays unanswered through the whole spin; the wheel must still stop at its drawn
    // angle.
    h.advance(kToSpinStart - 1000 + kSpinMs + kDecelMs + kFrameSlack);
    EXPECT_DOUBLE_EQ(ballRadius(), -204);
    EXPECT_NEAR(wheel(), 40, 1e-9);
}

TEST_F(WheelSpinTest, TheSpinAsksAgainOnlyWhenNoWinningKeyIsKnown) {
    struct Case {
        bool keyInGameData;
        std::size_t asks;
    };
    for (Case c : {Case{false, 1}, Case{true, 0}}) {
        nlohmann::json data = currentGame(0);
        if (c.keyInGameData) {
            data["cwinkey"] = "pt9";
        }
        enterGame(data);
        // The fake client keeps the requests of the earlier case too, so only the difference
        // counts.
        std::size_t before = countTo(kWinRead);
        // The game starts with no seconds left, so just the hand-over and the switch of
        // kToSpinStart remain.
        h.advance(1000 + 3000);
        EXPECT_EQ(countTo(kWinRead) - before, c.asks) << c.keyInGameData;
        // The next round enters from the lobby again, and enterGame throws if another screen is
        // showing.
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(WheelSpinTest, FailuresOfTheWinningNumberReturnToTheLobby) {
    struct Case {
        std::function<void(HeadlessApp&)> answer;
        const char* message;
    };
    // The first two fail without any reply and share one message. The other three do get a reply,
    // but one without a usable winning number, even where its status is OK.
    const Case cases[] = {
        {[](HeadlessApp& app) { app.failTransport(); }, "Netwok error!!!"},
        {[](HeadlessApp& app) { app.failSecurity(); }, "Netwok error!!!"},
        {[](HeadlessApp& app) { app.reply(R"({"Status":"fail","Msg":"Not drawn yet."})"); },
         "Internet connection error!!!"},
        {[](HeadlessApp& app) { app.reply("not json"); }, "Internet connection error!!!"},
        {[](HeadlessApp& app) { app.reply(R"({"Status":"OK","Msg":"Winning number"})"); },
         "Internet connection error!!!"},
    };
    for (const Case& c : cases) {
        enterBeforeTheAsk(0, 0.5);
        // The failing helpers act on the last request, so the case means nothing unless that is
        // the one for the number.
        ASSERT_TRUE(h.lastRequest().goesTo(kWinRead));
        c.answer(h);
        EXPECT_EQ(screen(), kLobbyScreen);
        EXPECT_EQ(lobbyMessage(), c.message);
        EXPECT_FALSE(h.clockRuns());
    }
}

}  // namespace
}  // namespace roulette::test
