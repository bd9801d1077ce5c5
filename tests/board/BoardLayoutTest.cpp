/*
 * Checks screen four's layout against what the board code needs from it: named parts, text fields,
 * a board the size of the stage, and the places of tiles and rack chips. The first two tests read
 * the screen as the fixture loaded it. The other two call makeBoard, because they examine the
 * board's own tiles and chips.
 */
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

class BoardLayoutTest : public BoardFixture {};

TEST_F(BoardLayoutTest, ScreenFourHasEveryPartTheGameLooksUp) {
    // The message is streamed only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(loadErrors_.empty()) << loadErrors_.front();
    const char* parts[] = {"betBoard",
                           "betBoard.tableArt",
                           "betBoard.coin5",
                           "betBoard.coin10",
                           "betBoard.coin50",
                           "betBoard.coin100",
                           "betBoard.coin500",
                           "betBoard.bet_btn",
                           "betBoard.undo_btn",
                           "betBoard.prevbet_btn",
                           "betBoard.take_btn",
                           "betBoard.back_btn",
                           "magBox",
                           "magBox.magPic",
                           "spinBtn",
                           "btnBet",
                           "wheel_mc",
                           "warningBox"};
    for (const char* path : parts) {
        EXPECT_NE(screen_->find(path), nullptr) << path;
    }
    // FakeBoardHost finds credit_txt, bet_txt and paid_txt by the same typed lookup and silently
    // skips a field it doesn't find, so a missing one shows up here and not there.
    const char* texts[] = {"betBoard.credit_txt", "betBoard.bet_txt", "betBoard.paid_txt",
                           "betBoard.time_txt", "betBoard.roulette_info_txt"};
    for (const char* path : texts) {
        EXPECT_NE(screen_->findAs<TextField>(path), nullptr) << path;
    }
    for (int i = 0; i < 7; ++i) {
        const std::string path = "betBoard.pwn" + std::to_string(i) + "_txt";
        EXPECT_NE(screen_->findAs<TextField>(path), nullptr) << path;
    }
}

TEST_F(BoardLayoutTest, TheBoardCoversTheStageAndTheWheelWaitsAboveIt) {
    Node& board = part("betBoard");
    EXPECT_EQ(board.x(), 0);
    EXPECT_EQ(board.y(), 0);
    EXPECT_EQ(board.width(), 1024);
    EXPECT_EQ(board.height(), 600);
    // The board spans y 0 to 600, so -600 puts the wheel's origin one full board height above it.
    EXPECT_EQ(part("wheel_mc").y(), -600);
    EXPECT_LT(screen_->childIndex(part("betBoard")), screen_->childIndex(part("magBox")));
}

TEST_F(BoardLayoutTest, TheTilesSitOnTheTablePicture) {
    makeBoard();
    const Node& art = part("betBoard.tableArt");
    const Rect table = board().geometry().bounds();
    EXPECT_EQ(table.x, art.x());
    EXPECT_EQ(table.y, art.y());
    EXPECT_EQ(table.w, art.width());
    EXPECT_EQ(table.h, art.height());
    // The first tile must directly follow the picture in child order: with the picture at 3, the
    // tile is at 4.
    EXPECT_EQ(boardPart().childIndex(*board().tiles().front()), boardPart().childIndex(art) + 1);
}

TEST_F(BoardLayoutTest, RackChipsTakeThePlacesOfTheLayout) {
    // Read before makeBoard, so that the chip is compared with the layout's own numbers and not
    // with itself.
    const double x = part("betBoard.coin100").x();
    const double y = part("betBoard.coin100").y();
    makeBoard();
    Chip* chip = dynamic_cast<Chip*>(&part("betBoard.coin100"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->chipValue(), 100u);
    EXPECT_EQ(chip->x(), x);
    EXPECT_EQ(chip->y(), y);
}

}  // namespace
}  // namespace roulette
