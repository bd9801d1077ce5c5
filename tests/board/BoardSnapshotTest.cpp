/*
 * Draws a busy screen four into a PNG for a person to look at. The test sets up bets, past numbers
 * and counters, then starts a drag that opens the magnifier, and captures the stage while the drag
 * is still going on. It does not compare the picture with a reference: it checks that the
 * magnifier is visible, that saving succeeds and that the file is larger than 20000 bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/BoardFixture.h"
#include "board/SoftwareCanvas.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

// Screen 4 with chips on several kinds of slot, a glowing number and the magnifier open over a
// chip being dragged. Written to $ROULETTE_SNAPSHOT_DIR (or the temp dir) to look at.
class BoardSnapshotTest : public BoardFixture {
  protected:
    void SetUp() override {
        // Must come before renderer(), which dereferences a pointer that is null when setup
        // failed; a fatal failure here also keeps the test body from running.
        ASSERT_TRUE(canvas_.ok());
        makeBoard(&canvas_.renderer());
    }

    static std::filesystem::path outputDir() {
        const char* dir = std::getenv("ROULETTE_SNAPSHOT_DIR");
        return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    }

    SoftwareCanvas canvas_{1024, 600};
};

TEST_F(BoardSnapshotTest, ScreenFourWithChipsAndTheMagnifier) {
    host_.credits = 12840;
    // pt17 is listed twice, so its stack holds a 10 and a 5, 15 in all.
    const std::pair<std::uint32_t, const char*> bets[] = {
        {10, "pt17"},        {5, "pt17"},           {50, "split_8_11"}, {100, "corner_25_26_28_29"},
        {10, "street_7"},    {5, "line_0"},         {500, "row_3"},     {50, "twelve_13_24"},
        {100, "red"},        {10, "odd"},           {5, "pt0"},         {50, "line_9"},
        {10, "split_32_35"}, {100, "first_19to36"},
    };
    for (const auto& [value, key] : bets) {
        place(value, key);
    }
    const std::string history[] = {"23", "0", "17", "36", "5", "00", "12"};
    // Paired with history by index: red for 23, 36, 5 and 12, green for 0 and 00, black for 17.
    const std::uint32_t colours[] = {0xB3121A, 0x0B6B35, 0x000000, 0xB3121A,
                                     0xB3121A, 0x0B6B35, 0xB3121A};
    for (int i = 0; i < 7; ++i) {
        auto& field = part("betBoard.pwn" + std::to_string(i) + "_txt");
        static_cast<TextField&>(field).setText(history[i]);
        static_cast<TextField&>(field).setColor(colours[i]);
    }
    static_cast<TextField&>(part("betBoard.time_txt")).setText("00:42");
    host_.paid = 360;
    // Assigning paid changes no text by itself; this call writes the counters to their fields.
    host_.setCoinValues();
    select(100);
    press(kFreeFelt);
    moveTo(pointerFor(tile("pt23").anchor()));
    // No release follows, so the chip is still in the hand and the box still open when the stage
    // is captured.
    moveTo(pointerFor(tile("corner_19_20_22_23").anchor()));
    ASSERT_TRUE(part("magBox").visible());

    const std::filesystem::path png =
        outputDir() / ("screen4-board-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(canvas_.savePng(stage_, png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 20000u);
    std::cout << "snapshot: " << png.string() << '\n';
    if (std::getenv("ROULETTE_SNAPSHOT_DIR") == nullptr) {
        std::filesystem::remove(png);
    }
}

}  // namespace
}  // namespace roulette
