/*
 * Measures whether text can be read: its size against a minimum, and the contrast of its ink with
 * what lies behind it. Layout files are walked as JSON by collect, which keeps a list of the art
 * and shapes painted so far and looks up a text's backdrop in it. The art's colours come from the
 * hand-kept table kArtFaces, so changed or new artwork needs its entry there. Inks that the code
 * sets at run time do not appear in the layouts, and a second test lists them by hand. Both kinds
 * end in expectLegible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/LoginScreen.h"
#include "account/RegistrationScreen.h"
#include "board/Chip.h"
#include "game/BettingClock.h"
#include "game/GameEntry.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

using Colours = std::vector<std::uint32_t>;

// The ratio that WCAG level AA asks of normal-sized text. Mid grey 0x777777 on white reaches about
// 4.48 and so just fails.
constexpr double kMinContrast = 4.5;
constexpr int kMinSize = 12;

// The face colours of each piece of art that text sits on: the gradient's ends, with the
// translucent highlight band of buttons already laid over the lighter end.
const std::map<std::string, Colours> kArtFaces = {
    {"board_counter.svg", {0x050D08, 0x123322}},
    {"board_felt.svg", {0x3B1D0C, 0x170902}},
    {"board_history_cell.svg", {0xFBF6E8, 0xE9DFC4}},
    {"board_history_latest.svg", {0xFFFAF0, 0xEDE3C8}},
    {"board_plaque.svg", {0x7D1017, 0x4A070C}},
    {"board_infobar.svg", {0x07140C, 0x0F2A1A}},
    {"btn_dark.svg", {0x5A5A5A, 0x121212}},
    {"btn_red.svg", {0xB6464D, 0x6E0F14}},
    {"btn_gold.svg", {0xF4D887, 0xC99A3A}},
    {"btn_green.svg", {0x3F7D56, 0x0C4020}},
    {"result_panel.svg", {0x10663A, 0x053019}},
    {"common_btn_red.svg", {0xB44249, 0x6A0A12}},
    {"common_btn_gold.svg", {0xF9E4A0, 0xC8942A}},
    {"common_felt_bg.svg", {0x145A30, 0x07311A}},
    {"lobby_topbar.svg", {0x0F3B22, 0x06200F}},
    {"lobby_infobox.svg", {0x03140A, 0x0B2F1A}},
    {"lobby_chipbox.svg", {0x03140A, 0x0B2F1A}},
    {"lobby_hero.svg", {0x0F3B22, 0x06200F}},
    {"lobby_tile.svg", {0x23493A, 0x06200F}},
    {"lobby_page_panel.svg", {0x0F3B22, 0x06200F}},
    {"lobby_page_small.svg", {0x0F3B22, 0x06200F}},
    {"lobby_pack_card.svg", {0x0F3B22, 0x06200F}},
    {"lobby_row_head.svg", {0x3B1A09}},
    // Translucent: the page panel shows through.
    {"lobby_row_a.svg", {0x264C32, 0x1E3421}},
    {"lobby_card.svg", {0x0B2C19, 0x04180B}},
    {"lobby_input.svg", {0xF1ECDF, 0xFFFFFF}},
    {"login_plaque.svg", {0x9F3838, 0x4E0B0B}},
    {"login_panel.svg", {0x0F3B22, 0x06200F}},
    {"login_fields_bg.svg", {0xF1ECDF, 0xFFFFFF}},
    {"login_regfields_bg.svg", {0xF1ECDF, 0xFFFFFF}},
    {"netoverlay_card.svg", {0x123F25, 0x061D0E}},
};

// Layouts shown inside another's panel, for text that lies beyond their own art (scrolled in).
const std::map<std::string, std::string> kHostArt = {
    {"lobby_howtoplay", "lobby_page_panel.svg"},
};

// Takes one sRGB channel from 0 to 255 and undoes its gamma curve, giving linear light from 0 to
// 1. For 0x77, or 119, the result is about 0.184.
double channel(std::uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black gives 0.
double luminance(std::uint32_t rgb) {
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result
// runs from 1, for equal colours, to 21.
double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A missing key reads as black. The value must be bare hex digits: with a leading "#" stoul would
// throw.
std::uint32_t hex(const nlohmann::json& node, const char* key) {
    return static_cast<std::uint32_t>(std::stoul(node.value(key, "000000"), nullptr, 16));
}

// A rectangle in the coordinates of the whole layout. Empty colours mean that the art has no entry
// in kArtFaces.
struct Painted {
    Colours colours;
    double x, y, w, h;
    std::string art;
};

// The ink must stand out from each backdrop colour. An empty backdrop means that none is known,
// which expectLegible reports as a failure.
struct Text {
    std::string where;
    double size;
    std::uint32_t ink;
    Colours backdrop;
    std::string art;
};

// Walks one layout in drawing order; a text's backdrop is its own background or the last
// art or shape drawn under its centre.
void collect(const nlohmann::json& node, double ox, double oy, const std::string& path,
             std::vector<Painted>& painted, const Colours& host, std::vector<Text>& out) {
    // Positions are relative to the parent, so offsets add up on the way down: a child at 10
    // inside a parent at 100 lies at 110.
    const double x = ox + node.value("x", 0.0);
    const double y = oy + node.value("y", 0.0);
    const double w = node.value("w", 0.0);
    const double h = node.value("h", 0.0);
    const std::string where = path + "/" + node.value("name", "?");
    const std::string type = node.value("type", "");
    if (node.contains("looks")) {
        // Only the first look is measured; others in the array are not read.
        const std::string art = node["looks"][0].get<std::string>();
        const auto face = kArtFaces.find(art);
        // Unlisted art is recorded too, with no colours, so that text on it fails. If it were
        // skipped, the text would be judged against whatever lies beneath.
        painted.push_back({face == kArtFaces.end() ? Colours{} : face->second, x, y, w, h, art});
    }
    if (type == "shape") {
        painted.push_back({{hex(node, "color")}, x, y, w, h, "shape"});
    }
    if (type == "text") {
        // The host's colours are the fallback when nothing painted lies under the text. They are
        // empty unless kHostArt names the layout.
        Text text{where, node.value("size", 0.0), hex(node, "color"), host, "host"};
        if (node.contains("background")) {
            text.backdrop = {hex(node, "background")};
            text.art = "background";
        } else {
            // Searched from the back, because the last thing painted is the one on top. Only the
            // text's centre is tested: at x 100 and w 50 that is 125.
            for (auto p = painted.rbegin(); p != painted.rend(); ++p) {
                const double cx = x + w / 2;
                const double cy = y + h / 2;
                if (cx >= p->x && cx <= p->x + p->w && cy >= p->y && cy <= p->y + p->h) {
                    text.backdrop = p->colours;
                    text.art = p->art;
                    break;
                }
            }
        }
        out.push_back(text);
    }
    // Children come after their parent's own art, so that art can be their backdrop. The painted
    // list is shared and never cut back, so later siblings also see what earlier ones drew.
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        collect(child, x, y, where, painted, host, out);
    }
}

// Each layout gets its own painted list, so art in one cannot be the backdrop of text in another.
// Every entry in the directory is parsed as JSON, and a file of another sort there would make
// parse throw.
std::vector<Text> allLayoutTexts() {
    std::vector<Text> texts;
    for (const auto& entry : std::filesystem::directory_iterator(ROULETTE_ASSET_DIR "/layout")) {
        const std::string name = entry.path().stem().string();
        std::ifstream in(entry.path());
        const nlohmann::json layout = nlohmann::json::parse(in);
        Colours host;
        if (auto it = kHostArt.find(name); it != kHostArt.end()) {
            // Throws if the host's art is missing from kArtFaces, so a mistyped name cannot pass
            // for a layout without a host.
            host = kArtFaces.at(it->second);
        }
        std::vector<Painted> painted;
        collect(layout, 0, 0, name, painted, host, texts);
    }
    return texts;
}

void expectLegible(const Text& text) {
    EXPECT_GE(text.size, kMinSize) << text.where;
    // Leaves only this function, so the caller goes on to the remaining texts.
    ASSERT_FALSE(text.backdrop.empty())
        << text.where << " sits on " << text.art << ", whose colours are not listed";
    // Both ends of a gradient must pass, since the text may lie over either.
    for (std::uint32_t back : text.backdrop) {
        EXPECT_GE(contrast(text.ink, back), kMinContrast)
            << text.where << " on " << text.art << std::hex << " ink " << text.ink << " back "
            << back;
    }
}

TEST(LegibilityTest, EveryLaidOutTextIsLargeEnoughAndStandsOutFromItsBackdrop) {
    const std::vector<Text> texts = allLayoutTexts();
    // Guards against passing on nothing, as when the walk stops recognising text nodes.
    ASSERT_GT(texts.size(), 100u);
    for (const Text& text : texts) {
        expectLegible(text);
    }
}

TEST(LegibilityTest, InksTheCodeSetsStandOutWhereTheyAreShown) {
    const Colours history = kArtFaces.at("board_history_cell.svg");
    const Colours latest = kArtFaces.at("board_history_latest.svg");
    // Most rows give kMinSize as their size, which passes by definition and leaves only the
    // contrast under test. The chip label is measured in earnest, at its size after the table's
    // scaling.
    const std::vector<Text> inks = {
        {"red history number", kMinSize, GameEntry::historyRgb("pt1"), history, ""},
        {"black history number", kMinSize, GameEntry::historyRgb("pt2"), history, ""},
        {"zero history number", kMinSize, GameEntry::historyRgb("pt0"), history, ""},
        {"latest red number", kMinSize, GameEntry::historyRgb("pt1"), latest, ""},
        {"latest double zero", kMinSize, GameEntry::historyRgb("pt37"), latest, ""},
        {"clock running out", kMinSize, BettingClock::kRed, kArtFaces.at("board_counter.svg"), ""},
        {"login refusal", kMinSize, LoginScreen::kRefusalColor, kArtFaces.at("login_panel.svg"),
         ""},
        {"registration refusal", kMinSize, RegistrationScreen::kRefusalColor,
         kArtFaces.at("login_panel.svg"), ""},
        {"chip label on the table",
         Chip::kLabelSize * Chip::kTableScale,
         Chip::kLabelInk,
         {Chip::kLabelPaper},
         ""},
        {"placeholder", kMinSize, kPlaceholderColor, kArtFaces.at("login_fields_bg.svg"), ""},
        {"page placeholder", kMinSize, kPlaceholderColor, kArtFaces.at("lobby_input.svg"), ""},
    };
    for (const Text& ink : inks) {
        expectLegible(ink);
    }
}

TEST(LegibilityTest, ContrastMeetsTheKnownValues) {
    // White on black is (1 + 0.05) / (0 + 0.05), the largest ratio there is.
    EXPECT_NEAR(contrast(0xFFFFFF, 0x000000), 21.0, 0.01);
    EXPECT_NEAR(contrast(0x777777, 0xFFFFFF), 4.48, 0.01);
}

}  // namespace
}  // namespace roulette
