/*
 * Turns a line of text into SVG path data by walking a font's glyph outlines. FreeType's
 * decomposition calls small callbacks that append drawing commands to one shared collector, in
 * font units and shifted by a running pen position. Only when the whole text has been collected
 * are its bounds known, so a second pass scales, centres and prints the commands. A separate
 * fontconfig lookup supplies the font file that the constructor opens.
 */
#include "FreeTypeOutliner.h"

#include <fontconfig/fontconfig.h>

#include FT_OUTLINE_H

#include <algorithm>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace roulette {

namespace {

struct Command {
    char op;
    std::vector<Point> points;
};

// The bounds start inverted, so the first point sets all four. They cover control points too, so a
// curve's box can be larger than its visible ink.
struct Collector {
    std::vector<Command> commands;
    Point pen;
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();

    void add(char op, std::initializer_list<const FT_Vector*> vectors) {
        Command command{op, {}};
        for (const FT_Vector* v : vectors) {
            const Point p{pen.x + v->x, pen.y + v->y};
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            command.points.push_back(p);
        }
        commands.push_back(std::move(command));
    }
};

Collector& collectorOf(void* user) {
    return *static_cast<Collector*>(user);
}

int moveTo(const FT_Vector* to, void* user) {
    collectorOf(user).add('M', {to});
    // Zero tells FreeType to go on; a nonzero return from a callback would stop the decomposition.
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    collectorOf(user).add('L', {to});
    return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    collectorOf(user).add('Q', {control, to});
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    collectorOf(user).add('C', {c1, c2, to});
    return 0;
}

}  // namespace

FreeTypeOutliner::FreeTypeOutliner(const std::string& fontFile) {
    if (FT_Init_FreeType(&library_) != 0) {
        throw std::runtime_error("FreeType did not start");
    }
    if (FT_New_Face(library_, fontFile.c_str(), 0, &face_) != 0) {
        // The destructor does not run when a constructor throws, so the library must be released
        // here.
        FT_Done_FreeType(library_);
        throw std::runtime_error("cannot read font " + fontFile);
    }
}

FreeTypeOutliner::~FreeTypeOutliner() {
    // The face belongs to the library, which frees its remaining faces when closed, so the face
    // goes first.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

std::string FreeTypeOutliner::pathData(std::string_view text, double size, Point centre) const {
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    Collector collector;
    FT_UInt previous = 0;
    for (char c : text) {
        // Each byte is looked up as one character code. Without the cast, a byte above 127 could
        // become negative and turn into a huge code.
        const FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<unsigned char>(c));
        if (previous != 0 && FT_HAS_KERNING(face_)) {
            FT_Vector kerning{};
            FT_Get_Kerning(face_, previous, glyph, FT_KERNING_UNSCALED, &kerning);
            collector.pen.x += kerning.x;
        }
        // Unscaled loading keeps outlines, advances and kerning in font units, so no face size has
        // to be set.
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) {
            throw std::runtime_error(std::string("font has no glyph for ") + c);
        }
        FT_Outline_Decompose(&face_->glyph->outline, &funcs, &collector);
        collector.pen.x += face_->glyph->advance.x;
        previous = glyph;
    }
    const double scale = size / face_->units_per_EM;
    const double midX = (collector.minX + collector.maxX) / 2;
    const double midY = (collector.minY + collector.maxY) / 2;
    std::ostringstream out;
    out << std::fixed << std::setprecision(2);
    for (const Command& command : collector.commands) {
        // FreeType reports no end of contour, so each new move closes the one before it, and the
        // last is closed after the loop.
        if (command.op == 'M' && out.tellp() > 0) {
            out << "Z";
        }
        out << command.op;
        for (size_t i = 0; i < command.points.size(); ++i) {
            const Point& p = command.points[i];
            // Font y grows upwards and SVG y downwards, hence the minus. With 2000 units per em,
            // size 20 and x bounds 100 to 1500, scale is 0.01 and midX 800, so x 100 lands 7.00
            // left of the centre.
            out << (i ? " " : "") << centre.x + (p.x - midX) * scale << " "
                << centre.y - (p.y - midY) * scale;
        }
    }
    if (out.tellp() > 0) {
        out << "Z";
    }
    return out.str();
}

std::string FreeTypeOutliner::findFont(const std::string& pattern) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match pattern, so it is copied before that is destroyed.
        file = reinterpret_cast<const char*>(path);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    if (file.empty()) {
        throw std::runtime_error("no font matches " + pattern);
    }
    return file;
}

}  // namespace roulette
