/*
 * Draws the betting table as one SVG string, painted from back to front: felt, grain, sheen,
 * border, number cells, diamonds, grid lines and texts. TableArt::svg() asks the geometry for each
 * cell's rectangle, shifts it with local() so that the picture starts at 0 0, and hands it to a
 * write function. Those functions append to the one stream inside SvgWriter, so the order of the
 * calls is the order of the layers.
 */
#include "art/TableArt.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "table/WheelNumbers.h"

namespace roulette {

namespace {

constexpr const char* kRed = "#b3121a";
constexpr const char* kBlack = "#141414";
constexpr const char* kZeroGreen = "#138a3e";
constexpr const char* kGold = "#e2c36b";
constexpr const char* kWhite = "#ffffff";
// Counted for each of the two colours, so the felt carries 1800 grains.
constexpr int kTextureGrains = 900;

struct Label {
    const char* key;
    const char* text;
    double size;
};

// Each key must name a cell of the geometry, because svg() dereferences the lookup directly. The
// red and black cells are absent here since they carry diamonds instead of text.
const Label kOutsideLabels[] = {
    {"row_1", "2 to 1", 19},       {"row_2", "2 to 1", 19},        {"row_3", "2 to 1", 19},
    {"twelve_1_12", "1st 12", 24}, {"twelve_13_24", "2nd 12", 24}, {"twelve_25_36", "3rd 12", 24},
    {"first_1to18", "1-18", 22},   {"even", "EVEN", 22},           {"odd", "ODD", 22},
    {"first_19to36", "19-36", 22},
};

// Holds the stream that the whole picture is written to. Fixed notation with two decimals is set
// once and holds for what is written through out() too, so 12.3456 comes out as 12.35.
class SvgWriter {
  public:
    SvgWriter() { out_ << std::fixed << std::setprecision(2); }
    std::ostringstream& out() { return out_; }
    std::string text() const { return out_.str(); }

    // A null id leaves the attribute out, as does a radius of 0. Both id and fill go in unescaped,
    // so they must already be valid attribute text.
    void rect(const char* id, const Rect& r, const char* fill, double radius = 0) {
        out_ << "<rect";
        if (id) {
            out_ << " id=\"" << id << "\"";
        }
        out_ << " x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h
             << "\"";
        if (radius > 0) {
            out_ << " rx=\"" << radius << "\"";
        }
        out_ << " fill=\"" << fill << "\"/>\n";
    }

  private:
    std::ostringstream out_;
};

// Pictures start at the table's origin; the geometry may be placed anywhere on the board.
Rect local(const Rect& r, Point origin) {
    // With the origin at x 100, a cell at x 130 moves to x 30; its size stays the same.
    return {r.x - origin.x, r.y - origin.y, r.w, r.h};
}

const char* numberFill(unsigned number) {
    switch (WheelNumbers::colorOf(number)) {
        case NumberColor::Red:
            return kRed;
        case NumberColor::Black:
            return kBlack;
        default:
            return kZeroGreen;
    }
}

// The ids are what svg() refers to as url(#felt) and url(#sheen). The felt's light is placed in
// picture units, a little above the middle, while the sheen has no units given and so stretches
// over the shape it fills.
void writeDefs(SvgWriter& svg, const Rect& table) {
    svg.out() << "<defs>\n"
              << "<radialGradient id=\"felt\" gradientUnits=\"userSpaceOnUse\" cx=\"" << table.w / 2
              << "\" cy=\"" << table.h * 0.42 << "\" r=\"" << table.w * 0.6 << "\">"
              << "<stop offset=\"0\" stop-color=\"#22a152\"/>"
              << "<stop offset=\"0.55\" stop-color=\"#17813f\"/>"
              << "<stop offset=\"1\" stop-color=\"#0c5a2a\"/></radialGradient>\n"
              << "<linearGradient id=\"sheen\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
              << "<stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.10\"/>"
              << "<stop offset=\"0.5\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>"
              << "<stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.12\"/>"
              << "</linearGradient>\n"
              << "</defs>\n";
}

// Fine grains of lighter and darker fibre, laid out by a fixed sequence so the picture is
// the same on every build.
void writeTexture(SvgWriter& svg, const Rect& table) {
    std::uint32_t state = 20240611u;
    auto next = [&state] {
        // The unsigned product wraps at 2^32, which is part of the sequence. The upper 24 bits
        // divided by 2^24 give a value from 0 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    };
    for (const char* colour : {"#ffffff", "#000000"}) {
        svg.out() << "<path fill=\"none\" stroke=\"" << colour
                  << "\" stroke-opacity=\"0.07\" stroke-width=\"1\" d=\"";
        for (int i = 0; i < kTextureGrains; ++i) {
            // Keeps the start of a grain 4 units from the edges: on a table 100 wide, x runs from
            // 4 to just under 96. The grain itself reaches at most 2 units sideways and 1 up or
            // down, so it stays inside. The state carries on from white to black, so the two sets
            // fall in different places.
            const double x = table.x + 4 + next() * (table.w - 8);
            const double y = table.y + 4 + next() * (table.h - 8);
            svg.out() << "M" << x << " " << y << "l" << (next() * 4 - 2) << " " << (next() * 2 - 1);
        }
        svg.out() << "\"/>\n";
    }
}

void writeDiamond(SvgWriter& svg, const Rect& box, const char* fill) {
    const double cx = box.x + box.w / 2;
    const double cy = box.y + box.h / 2;
    // A box of 100 by 50 gets a diamond 44 wide and 34 high.
    const double halfW = box.w * 0.22;
    const double halfH = box.h * 0.34;
    svg.out() << "<path fill=\"" << fill << "\" stroke=\"" << kGold
              << "\" stroke-width=\"1.5\" d=\"M" << cx - halfW << " " << cy << "L" << cx << " "
              << cy - halfH << "L" << cx + halfW << " " << cy << "L" << cx << " " << cy + halfH
              << "Z\"/>\n";
}

void writeLines(SvgWriter& svg, const TableGeometry& geometry, Point origin) {
    svg.out() << "<path fill=\"none\" stroke=\"" << kGold
              << "\" stroke-width=\"2\" stroke-linejoin=\"round\" d=\"";
    for (const TableCell& cell : geometry.cells()) {
        const Rect r = local(cell.rect, origin);
        // The steps are relative to the cell's top-left corner, and Z closes the left side. All
        // cells share one path element.
        svg.out() << "M" << r.x << " " << r.y << "h" << r.w << "v" << r.h << "h" << -r.w << "Z";
    }
    svg.out() << "\"/>\n";
}

void writeText(SvgWriter& svg, const TextOutliner& letters, std::string_view text, double size,
               const Rect& box) {
    const std::string path = letters.pathData(text, size, {box.x + box.w / 2, box.y + box.h / 2});
    svg.out() << "<path fill=\"" << kWhite << "\" d=\"" << path << "\"/>\n";
}

}  // namespace

std::string TableArt::svg(const TableGeometry& geometry, const TextOutliner& letters) {
    const Point origin = geometry.dimensions().origin;
    const Rect table = local(geometry.bounds(), origin);
    SvgWriter svg;
    svg.out() << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << table.w << "\" height=\""
              << table.h << "\" viewBox=\"0 0 " << table.w << " " << table.h << "\">\n";
    writeDefs(svg, table);
    svg.rect("table", table, "url(#felt)", 14);
    writeTexture(svg, table);
    svg.rect("sheen", table, "url(#sheen)", 14);
    // Inset by half the stroke width of 3, so the border's outer edge meets the picture's edge and
    // is not cut off.
    svg.out() << "<rect x=\"1.5\" y=\"1.5\" width=\"" << table.w - 3 << "\" height=\""
              << table.h - 3 << "\" rx=\"13\" fill=\"none\" stroke=\"" << kGold
              << "\" stroke-opacity=\"0.55\" stroke-width=\"3\"/>\n";

    // The bound is included, so both the zero and the double zero get their cells.
    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        const std::string key = WheelNumbers::numberKey(number);
        svg.rect(key.c_str(), local(geometry.cell(key)->rect, origin), numberFill(number));
    }
    writeDiamond(svg, local(geometry.cell("red")->rect, origin), kRed);
    writeDiamond(svg, local(geometry.cell("black")->rect, origin), kBlack);
    // Drawn after the fills, which would otherwise cover the inner half of each line.
    writeLines(svg, geometry, origin);

    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        const bool zero = WheelNumbers::colorOf(number) == NumberColor::Green;
        const std::string key = WheelNumbers::numberKey(number);
        writeText(svg, letters, WheelNumbers::displayText(number), zero ? 32 : 28,
                  local(geometry.cell(key)->rect, origin));
    }
    for (const Label& label : kOutsideLabels) {
        writeText(svg, letters, label.text, label.size,
                  local(geometry.cell(label.key)->rect, origin));
    }
    svg.out() << "</svg>\n";
    return svg.text();
}

}  // namespace roulette
