#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/FontLocator.h"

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

}  // namespace
}  // namespace roulette
