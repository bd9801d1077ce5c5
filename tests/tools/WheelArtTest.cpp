/*
 * Checks the pocket table against fixed facts about an American wheel, and the wheel picture
 * against that table. The first three tests read WheelPockets and WheelNumbers directly. The last
 * two call WheelArt::faceSvg(), comparing it with the shipped file and reading the label angles
 * back out of its text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "art/WheelArt.h"
#include "table/WheelNumbers.h"
#include "table/WheelPockets.h"

namespace roulette {
namespace {

// Binary mode leaves line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, which shows up as a mismatch.
std::string readAsset(const std::string& relative) {
    std::ifstream in(std::string(ROULETTE_ASSET_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WheelPocketsTest, FollowTheAmericanOrderRoundTheWheel) {
    // 37 is the number used for the double zero, which lies opposite 0.
    const std::vector<unsigned> american{0,  28, 9,  26, 30, 11, 7,  20, 32, 17, 5,  22, 34,
                                         15, 3,  24, 36, 13, 1,  37, 27, 10, 25, 29, 12, 8,
                                         19, 31, 18, 6,  21, 33, 16, 4,  23, 35, 14, 2};
    std::vector<unsigned> order;
    for (const Pocket& pocket : WheelPockets::inWheelOrder()) {
        order.push_back(pocket.number);
    }
    EXPECT_EQ(order, american);
}

TEST(WheelPocketsTest, AlternateRedAndBlackBetweenTheTwoGreens) {
    const auto& pockets = WheelPockets::inWheelOrder();
    for (std::size_t i = 1; i < pockets.size(); ++i) {
        NumberColor here = WheelNumbers::colorOf(pockets[i].number);
        NumberColor before = WheelNumbers::colorOf(pockets[i - 1].number);
        if (here != NumberColor::Green && before != NumberColor::Green) {
            EXPECT_NE(here, before)
                << "pockets " << pockets[i - 1].number << " and " << pockets[i].number;
        }
    }
}

TEST(WheelPocketsTest, StandAtTheirAnglesWithSmallUnevenSteps) {
    struct Case {
        unsigned number;
        double angle;
    };
    // 38 and 1000 are not on the wheel and are expected to give angle 0.
    for (Case c : {Case{0, 0}, Case{28, 9.5}, Case{17, 86}, Case{37, 180.5}, Case{1, 171},
                   Case{23, 322.5}, Case{2, 351}, Case{38, 0}, Case{1000, 0}}) {
        EXPECT_DOUBLE_EQ(WheelPockets::angleOf(c.number), c.angle) << c.number;
    }
    const auto& pockets = WheelPockets::inWheelOrder();
    for (std::size_t i = 1; i < pockets.size(); ++i) {
        double step = pockets[i].angle - pockets[i - 1].angle;
        // Even spacing would be 360 / 38, about 9.47 degrees.
        EXPECT_GE(step, 9.0);
        EXPECT_LE(step, 10.5);
    }
}

TEST(WheelArtTest, TheShippedPictureIsTheOneDrawnFromThePocketTable) {
    EXPECT_EQ(readAsset("art/wheel_face.svg"), WheelArt::faceSvg())
        << "regenerate with make_wheel_art assets/art/wheel_face.svg";
}

TEST(WheelArtTest, LabelsEveryPocketOnceAtItsAngle) {
    std::string svg = WheelArt::faceSvg();
    // Requires a translate after the rotate, as label() writes it. The turret arms also turn about
    // 240 240 but have no translate, so they do not match.
    std::regex rotation(R"(<g transform="rotate\(([-0-9.]+) 240 240\) translate)");
    std::set<double> angles;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rotation);
         it != std::sregex_iterator(); ++it) {
        angles.insert(std::stod((*it)[1]));
    }
    std::set<double> expected;
    for (const Pocket& pocket : WheelPockets::inWheelOrder()) {
        expected.insert(pocket.angle);
    }
    EXPECT_EQ(angles, expected);
}

}  // namespace
}  // namespace roulette
