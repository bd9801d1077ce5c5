/*
 * Generates the table's SVG and checks it as text, without rendering it. Cell colours are read
 * back from the rect elements by id, while lettering is checked through a recording outliner
 * passed in place of a font. The expected positions come from the same TableGeometry the picture
 * is drawn from.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "art/TableArt.h"
#include "table/WheelNumbers.h"

namespace roulette {
namespace {

// Stands in for a font: records each request and draws a small box at the centre.
class RecordingOutliner : public TextOutliner {
  public:
    struct Request {
        std::string text;
        Point centre;
    };

    // The outliner interface is const, so the list of requests is mutable to be filled from here.
    // The size argument is not recorded.
    std::string pathData(std::string_view text, double, Point centre) const override {
        requests.push_back({std::string(text), centre});
        // Putting the centre into the path makes lettering positions part of the SVG text, which
        // the placement test below depends on.
        return "M" + std::to_string(centre.x) + " " + std::to_string(centre.y) + "h1v1h-1Z";
    }

    mutable std::vector<Request> requests;
};

// The closing quote after the id keeps pt1 from matching pt10, and [^>]* keeps the search inside
// one tag. fill has to come after id in the element. Gives an empty string when nothing matches.
std::string fillOf(const std::string& svg, const std::string& id) {
    const std::regex element("<rect id=\"" + id + "\"[^>]*fill=\"([^\"]+)\"");
    std::smatch match;
    return std::regex_search(svg, match, element) ? match[1].str() : "";
}

TEST(TableArt, PaintsEveryNumberCellInItsColour) {
    const TableGeometry geometry;
    const RecordingOutliner letters;
    const std::string svg = TableArt::svg(geometry, letters);
    std::set<std::string> fills;
    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        fills.insert(fillOf(svg, WheelNumbers::numberKey(number)));
    }
    // Red, black and green. A cell that was not found would add the empty string as a further
    // entry.
    EXPECT_EQ(fills.size(), 3u);
    EXPECT_EQ(fillOf(svg, "pt1"), fillOf(svg, "pt36"));
    EXPECT_EQ(fillOf(svg, "pt2"), fillOf(svg, "pt35"));
    EXPECT_EQ(fillOf(svg, "pt0"), fillOf(svg, "pt37"));
    EXPECT_NE(fillOf(svg, "pt1"), fillOf(svg, "pt2"));
    EXPECT_NE(fillOf(svg, "pt0"), fillOf(svg, "pt1"));
    EXPECT_NE(fillOf(svg, "pt0"), fillOf(svg, "pt2"));
}

TEST(TableArt, LettersEveryNumberAndOutsideBetAtTheCentreOfItsBox) {
    const TableGeometry geometry;
    const RecordingOutliner letters;
    // Called for the requests it leaves in letters; the picture itself is not needed.
    TableArt::svg(geometry, letters);
    std::map<std::string, Point> expected;
    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        const Rect r = geometry.cell(WheelNumbers::numberKey(number))->rect;
        expected[WheelNumbers::displayText(number)] = {r.x + r.w / 2, r.y + r.h / 2};
    }
    for (const auto& [key, text] :
         std::vector<std::pair<const char*, const char*>>{{"twelve_1_12", "1st 12"},
                                                          {"twelve_13_24", "2nd 12"},
                                                          {"twelve_25_36", "3rd 12"},
                                                          {"first_1to18", "1-18"},
                                                          {"even", "EVEN"},
                                                          {"odd", "ODD"},
                                                          {"first_19to36", "19-36"}}) {
        const Rect r = geometry.cell(key)->rect;
        expected[text] = {r.x + r.w / 2, r.y + r.h / 2};
    }
    int columnLabels = 0;
    for (const auto& request : letters.requests) {
        // This text appears once per column, so it cannot be a unique key in expected and is
        // counted instead.
        if (request.text == "2 to 1") {
            ++columnLabels;
            continue;
        }
        // Also guards the lookups below, where operator[] would quietly insert a missing entry.
        ASSERT_TRUE(expected.contains(request.text)) << request.text;
        EXPECT_EQ(request.centre.x, expected[request.text].x) << request.text;
        EXPECT_EQ(request.centre.y, expected[request.text].y) << request.text;
        // Each label is used up when seen, so drawing it twice fails the check above and leaving
        // it out shows as a remainder after the loop.
        expected.erase(request.text);
    }
    EXPECT_TRUE(expected.empty());
    EXPECT_EQ(columnLabels, 3);
}

TEST(TableArt, ThePictureDoesNotDependOnWhereTheTableIsPlaced) {
    const RecordingOutliner letters;
    const std::string atZero = TableArt::svg(TableGeometry{}, letters);
    const std::string placed = TableArt::svg(TableGeometry{{.origin = {12, 262}}}, letters);
    // Equal text means that cells and lettering are both written relative to the table's origin.
    EXPECT_EQ(atZero, placed);
    EXPECT_NE(atZero.find("viewBox=\"0 0 1000.00 330.00\""), std::string::npos);
}

}  // namespace
}  // namespace roulette
