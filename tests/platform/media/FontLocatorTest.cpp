/*
 * Checks font lookup against the fonts installed on the machine, and the memo file that lets a
 * later start skip that lookup. The memo is tested by planting an answer in it that a real lookup
 * would not give, then deleting the file it points to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/media/FontLocator.h"
#include "platform/media/RememberedFonts.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

TEST(FontLocator, FindsDejaVuSansInItsRegularAndBoldWeights) {
    const std::string regular = FontLocator::find("DejaVu Sans", false);
    const std::string bold = FontLocator::find("DejaVu Sans", true);

    EXPECT_TRUE(std::filesystem::is_regular_file(regular)) << regular;
    EXPECT_TRUE(std::filesystem::is_regular_file(bold)) << bold;
    EXPECT_EQ(std::filesystem::path(regular).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(std::filesystem::path(bold).filename(), "DejaVuSans-Bold.ttf");
}

TEST(FontLocator, AnUnknownFamilyStillGivesAFontFile) {
    const std::string file = FontLocator::find("No Such Family 12345", false);

    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST(RememberedFonts, ALaterStartTakesTheRememberedFileWhileItIsThere) {
    TempDir dir;
    const auto memo = dir.path() / "fonts.txt";
    const std::string located = FontLocator::find("DejaVu Sans", true);
    // Every check builds a new object, so an answer can pass from one to the next only through the
    // memo file.
    EXPECT_EQ(RememberedFonts(memo).find("DejaVu Sans", true), located);

    // A stand-in file shows that the remembered answer is used instead of fontconfig's.
    const auto standIn = dir.path() / "StandIn.ttf";
    std::ofstream(standIn) << "font";
    // The key is the family with "b" appended for bold, then a tab and the path. The line without
    // a tab must not spoil the lookup.
    std::ofstream(memo) << "DejaVu Sansb\t" << standIn.string() << "\nnot a line\n";
    EXPECT_EQ(RememberedFonts(memo).find("DejaVu Sans", true), standIn.string());
    EXPECT_EQ(RememberedFonts(memo).find("DejaVu Sans", false),
              FontLocator::find("DejaVu Sans", false))
        << "the other weight is looked up";

    std::filesystem::remove(standIn);
    EXPECT_EQ(RememberedFonts(memo).find("DejaVu Sans", true), located) << "gone: looked up";
    std::ofstream(standIn) << "font";
    EXPECT_EQ(RememberedFonts(memo).find("DejaVu Sans", true), located) << "and remembered anew";
}

}  // namespace
}  // namespace roulette
