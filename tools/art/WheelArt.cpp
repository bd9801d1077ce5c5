/*
 * Draws the face of the roulette wheel as one SVG string. WheelArt::faceSvg() writes the gradients
 * and then calls one function per layer, from the rim inwards, each painting over what is already
 * there. Pocket angles come from WheelPockets, and at() turns an angle and a radius into a
 * coordinate for the arcs, sectors and frets. Labels and turret arms are instead drawn upright and
 * rotated about the centre.
 */
#include "art/WheelArt.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string_view>

#include "table/WheelNumbers.h"
#include "table/WheelPockets.h"

namespace roulette {

namespace {

// The gradients in kDefinitions have this centre, 240, and several radii written out as plain
// numbers, so a change of kSize or of a radius has to be repeated there.
constexpr double kCentre = WheelArt::kSize / 2;
constexpr double kRimOuter = 238;
constexpr double kRimInner = 222;
constexpr double kNumberRingOuter = 190;
constexpr double kNumberRingInner = 153;
constexpr double kPocketRingInner = 116;
constexpr double kConeInner = 62;
// Midway between the edges of the number ring: (153 + 190) / 2.
constexpr double kNumberRadius = 171.5;

// Digits as strokes in a 10 x 16 box, since the picture loader draws no text.
constexpr std::array<std::string_view, 10> kDigitStrokes{
    "M5 1C1.6 1 1 4.6 1 8s.6 7 4 7 4-3.5 4-7-.6-7-4-7z",
    "M2.6 4.2 6 1v14",
    "M1.4 4.6C1.4 2.3 3 1 5.1 1c2.3 0 3.7 1.5 3.7 3.6 0 3-3.9 5.6-7.6 10.4H9",
    "M1.4 2.6C2.4 1.4 3.7 1 5 1c2.3 0 3.6 1.3 3.6 3.2 0 2-1.6 3.4-4.1 3.4 2.8 0 4.5 1.4 4.5 3.7 "
    "0 2.4-1.8 3.7-4 3.7-1.7 0-3-.6-3.8-1.7",
    "M7 15V1L1 10.5h8.5",
    "M8.5 1H2.3l-.6 6.4c1-.8 2.2-1.2 3.4-1.2 2.6 0 3.9 1.8 3.9 4.3 0 2.7-1.7 4.5-4.2 4.5-1.6 "
    "0-2.8-.6"
    "-3.6-1.6",
    "M8 2c-.8-.7-1.8-1-2.8-1C2.5 1 1 3.8 1 8.6 1 12.8 2.6 15 5 15c2.5 0 4-1.8 4-4.4S7.5 6.4 5.2 "
    "6.4c"
    "-2 0-3.4 1.2-4.1 3",
    "M1 1h8L4 15",
    "M5 7.6c-2.2 0-3.5-1.3-3.5-3.3S3 1 5 1s3.5 1.3 3.5 3.3S7.2 7.6 5 7.6C2.5 7.6 1 9 1 11.3S2.7 15 "
    "5 "
    "15s4-1.4 4-3.7S7.5 7.6 5 7.6z",
    "M2 14c.8.7 1.8 1 2.8 1C7.5 15 9 12.2 9 7.4 9 3.2 7.4 1 5 1 2.5 1 1 2.8 1 5.4s1.5 4.2 3.8 "
    "4.2c2 0 "
    "3.4-1.2 4.1-3",
};
constexpr double kDigitWidth = 10;
constexpr double kDigitHeight = 16;
// Less than kDigitWidth, so the boxes of two neighbouring digits overlap by 1.4.
constexpr double kDigitAdvance = 8.6;
constexpr double kDigitScale = 0.88;

// The ids are used as url(#...) by the functions below. The three pocket gradients put their first
// stop at 0.8 of 190, which is 152, so the whole shading falls within the number ring that starts
// at 153. The arm gradient spans x 233 to 247, the width of an arm at its base.
constexpr std::string_view kDefinitions = R"(<defs>
<radialGradient id="wood" cx="240" cy="240" r="240" gradientUnits="userSpaceOnUse">
<stop offset="0.86" stop-color="#3a1a08"/><stop offset="0.93" stop-color="#8a4a1c"/>
<stop offset="0.97" stop-color="#5b2c0e"/><stop offset="1" stop-color="#2a1205"/></radialGradient>
<linearGradient id="gold" x1="0" y1="0" x2="480" y2="480" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#fff1b8"/><stop offset="0.45" stop-color="#d4a737"/>
<stop offset="1" stop-color="#7a5412"/></linearGradient>
<radialGradient id="track" cx="240" cy="240" r="222" gradientUnits="userSpaceOnUse">
<stop offset="0.85" stop-color="#1c0d05"/><stop offset="0.93" stop-color="#4a2610"/>
<stop offset="1" stop-color="#1a0b03"/></radialGradient>
<radialGradient id="red" cx="240" cy="240" r="190" gradientUnits="userSpaceOnUse">
<stop offset="0.8" stop-color="#9e0f1c"/><stop offset="1" stop-color="#e0283a"/></radialGradient>
<radialGradient id="black" cx="240" cy="240" r="190" gradientUnits="userSpaceOnUse">
<stop offset="0.8" stop-color="#0d0d10"/><stop offset="1" stop-color="#3a3a40"/></radialGradient>
<radialGradient id="green" cx="240" cy="240" r="190" gradientUnits="userSpaceOnUse">
<stop offset="0.8" stop-color="#075c2b"/><stop offset="1" stop-color="#17a552"/></radialGradient>
<radialGradient id="cone" cx="240" cy="240" r="116" gradientUnits="userSpaceOnUse">
<stop offset="0.5" stop-color="#c9812f"/><stop offset="0.8" stop-color="#8a4b17"/>
<stop offset="1" stop-color="#4e260a"/></radialGradient>
<radialGradient id="steel" cx="226" cy="224" r="70" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#ffffff"/><stop offset="0.35" stop-color="#d8dce2"/>
<stop offset="0.75" stop-color="#8a9099"/><stop offset="1" stop-color="#4b5058"/></radialGradient>
<radialGradient id="knob" cx="0.35" cy="0.35" r="0.75">
<stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#c9ced6"/>
<stop offset="1" stop-color="#5d636c"/></radialGradient>
<linearGradient id="arm" x1="233" y1="0" x2="247" y2="0" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#6d737c"/><stop offset="0.5" stop-color="#f4f6f8"/>
<stop offset="1" stop-color="#6d737c"/></linearGradient>
</defs>
)";

// The shortest of up to three decimals, as the picture's coordinates.
std::string n(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    // There are always three decimals after a point, so the loop stops at the point at the latest
    // and the zeros of a whole number survive: 480.000 becomes 480. and then 480, while 9.500
    // becomes 9.5.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // A tiny negative value such as -0.0001 prints as -0.000 and is trimmed to -0.
    return text == "-0" ? "0" : text;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A point at an angle clockwise from the top of the wheel.
std::string at(double degrees, double radius) {
    // SVG's y grows downwards, so the cosine is subtracted to go up. At radius 100, 0 degrees
    // gives 240 140 and 90 degrees gives 340 240.
    return n(kCentre + radius * std::sin(radians(degrees))) + " " +
           n(kCentre - radius * std::cos(radians(degrees)));
}

std::string arc(double radius, bool clockwise, double degrees) {
    // Starts from wherever the path stands, which must lie on the same circle. The large-arc flag
    // is fixed at 0, so the arc has to span less than half a turn. A sweep flag of 1 runs
    // clockwise on the screen.
    return "A" + n(radius) + " " + n(radius) + " 0 0 " + (clockwise ? "1 " : "0 ") +
           at(degrees, radius);
}

// Goes clockwise along the outer edge, inwards at `to`, and back along the inner edge the other
// way; Z draws the side at `from`. The angle `from` may be negative.
std::string ringSector(double from, double to, double inner, double outer) {
    return "M" + at(from, outer) + arc(outer, true, to) + "L" + at(to, inner) +
           arc(inner, false, from) + "Z";
}

std::string circle(double radius, std::string_view attributes) {
    return "<circle cx=\"" + n(kCentre) + "\" cy=\"" + n(kCentre) + "\" r=\"" + n(radius) + "\" " +
           std::string(attributes) + "/>";
}

// The face is a gradient for the number ring; the well is a flat, darker colour for the ring
// inside it.
struct PocketColors {
    std::string_view face;
    std::string_view well;
};

PocketColors colorsOf(unsigned number) {
    switch (WheelNumbers::colorOf(number)) {
        case NumberColor::Red:
            return {"url(#red)", "#7d0a14"};
        case NumberColor::Black:
            return {"url(#black)", "#0b0b0d"};
        case NumberColor::Green:
            break;
    }
    // Green ends up here after its break, and so would a colour the switch does not list.
    return {"url(#green)", "#04461f"};
}

// Pockets are unevenly spaced, so the border lies halfway between two neighbouring angles. The
// last pocket's neighbour is the first one a full turn on: 2 at 351 gives (351 + 360) / 2 = 355.5.
double boundaryAfter(std::size_t index) {
    const auto& pockets = WheelPockets::inWheelOrder();
    double next = index + 1 < pockets.size() ? pockets[index + 1].angle : 360.0;
    return (pockets[index].angle + next) / 2;
}

// The end of the previous pocket, so that neighbouring sectors meet exactly. For the first pocket
// a turn is taken off, 355.5 - 360 = -4.5, which keeps `from` below `to`.
double boundaryBefore(std::size_t index) {
    return index == 0 ? boundaryAfter(WheelPockets::kCount - 1) - 360.0 : boundaryAfter(index - 1);
}

void rimAndTrack(std::ostream& out) {
    // Each disc is filled right to the middle and the next covers its inside, leaving the wood
    // visible as a band from 222 to 238. The last circle is a shadow 6 wide around radius 193, so
    // it begins right at the outer edge of the number ring.
    out << circle(kRimOuter, "fill=\"url(#wood)\"") << "\n"
        << circle(kRimOuter - 2, "fill=\"none\" stroke=\"url(#gold)\" stroke-width=\"3\"") << "\n"
        << circle(kRimInner, "fill=\"url(#track)\"") << "\n"
        << circle(kNumberRingOuter + 3,
                  "fill=\"none\" stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"6\"")
        << "\n";
}

void pocketSegments(std::ostream& out) {
    const auto& pockets = WheelPockets::inWheelOrder();
    for (std::size_t i = 0; i < pockets.size(); ++i) {
        PocketColors colours = colorsOf(pockets[i].number);
        double from = boundaryBefore(i);
        double to = boundaryAfter(i);
        out << "<path fill=\"" << colours.face << "\" d=\""
            << ringSector(from, to, kNumberRingInner, kNumberRingOuter) << "\"/>\n"
            << "<path fill=\"" << colours.well << "\" d=\""
            << ringSector(from, to, kPocketRingInner, kNumberRingInner) << "\"/>\n";
    }
}

void frets(std::ostream& out) {
    out << "<g stroke=\"url(#gold)\" stroke-width=\"2\" stroke-linecap=\"round\">\n";
    // Going over the far border of each pocket draws each fret once.
    for (std::size_t i = 0; i < WheelPockets::kCount; ++i) {
        double angle = boundaryAfter(i);
        out << "<path d=\"M" << at(angle, kPocketRingInner + 2) << "L"
            << at(angle, kNumberRingOuter) << "\"/>\n";
    }
    out << "</g>\n";
    // Drawn after the frets so that the rings cover their outer ends.
    for (double radius : {kNumberRingOuter, kNumberRingInner, kPocketRingInner}) {
        out << circle(radius, "fill=\"none\" stroke=\"url(#gold)\" stroke-width=\"2.5\"") << "\n";
    }
}

// Lays the text out upright at the top of the wheel, then turns it into place. SVG applies the
// transforms from right to left: scale, translate, rotate. The text must not be empty and must
// consist of digits.
void label(std::ostream& out, const Pocket& pocket) {
    std::string text = WheelNumbers::displayText(pocket.number);
    // Two digits take 10 + 8.6 = 18.6, or 16.368 when scaled, so they start at x 240 - 8.184 =
    // 231.816. A single digit starts at 235.6. The top is at 240 - 171.5 - 7.04 = 61.46 in both
    // cases.
    double width = kDigitWidth + kDigitAdvance * static_cast<double>(text.size() - 1);
    out << "<g transform=\"rotate(" << n(pocket.angle) << " " << n(kCentre) << " " << n(kCentre)
        << ") translate(" << n(kCentre - width * kDigitScale / 2) << " "
        << n(kCentre - kNumberRadius - kDigitHeight * kDigitScale / 2) << ") scale("
        << n(kDigitScale) << ")\">";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character that is not a digit gives an index beyond the table, and at() throws.
        out << "<path transform=\"translate(" << n(kDigitAdvance * static_cast<double>(i))
            << " 0)\" d=\"" << kDigitStrokes.at(static_cast<std::size_t>(text[i] - '0')) << "\"/>";
    }
    out << "</g>\n";
}

void numbers(std::ostream& out) {
    // The digits are bare lines, so the pen set on this group is what makes them visible. Their
    // scale thins the stroke from 2.1 to about 1.85.
    out << "<g fill=\"none\" stroke=\"#fffaf0\" stroke-width=\"2.1\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\">\n";
    for (const Pocket& pocket : WheelPockets::inWheelOrder()) {
        label(out, pocket);
    }
    out << "</g>\n";
}

// Draws the arm pointing straight up, 14 wide at the centre and 6 near the tip, then rotates it.
// The knob reaches 98 + 7 = 105 from the centre, which stays on the cone of radius 115.
void turretArm(std::ostream& out, double angle) {
    double c = kCentre;
    out << "<g transform=\"rotate(" << n(angle) << " " << n(c) << " " << n(c) << ")\">"
        << "<path fill=\"url(#arm)\" d=\"M" << n(c - 7) << " " << n(c) << "L" << n(c - 3) << " "
        << n(c - 92) << "Q" << n(c) << " " << n(c - 97) << " " << n(c + 3) << " " << n(c - 92)
        << "L" << n(c + 7) << " " << n(c) << "Z\"/>"
        << "<circle cx=\"" << n(c) << "\" cy=\"" << n(c - 98)
        << "\" r=\"7\" fill=\"url(#knob)\" stroke=\"#4b5058\"/></g>\n";
}

void turret(std::ostream& out) {
    out << circle(kPocketRingInner - 1, "fill=\"url(#cone)\"") << "\n"
        << circle(kConeInner, "fill=\"#000\" fill-opacity=\"0.25\"") << "\n";
    for (double angle : {45.0, 135.0, 225.0, 315.0}) {
        turretArm(out, angle);
    }
    // Painted after the arms, so the steel hub hides where their wide ends cross in the middle.
    out << circle(34, "fill=\"url(#steel)\" stroke=\"#3c4047\" stroke-width=\"2\"") << "\n"
        << circle(20, "fill=\"none\" stroke=\"#6d737c\" stroke-width=\"2\"") << "\n"
        << circle(11, "fill=\"url(#steel)\" stroke=\"#3c4047\"") << "\n"
        << "<circle cx=\"" << n(kCentre - 4) << "\" cy=\"" << n(kCentre - 4)
        << "\" r=\"4\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>\n";
}

}  // namespace

// The result is compared byte for byte with the shipped wheel_face.svg by the tests, so a change
// to the drawing, even to spacing or line breaks, means regenerating that file.
std::string WheelArt::faceSvg() {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kSize) << "\" height=\""
        << n(kSize) << "\" viewBox=\"0 0 " << n(kSize) << " " << n(kSize) << "\">\n"
        << kDefinitions;
    // Back to front: the pockets must lie under the frets and numbers, and the cone comes last to
    // cover the inner ends of the frets.
    rimAndTrack(out);
    pocketSegments(out);
    frets(out);
    numbers(out);
    turret(out);
    out << "</svg>\n";
    return out.str();
}

}  // namespace roulette
