/*
 * Finds a font file for a family and weight by asking fontconfig, and falls back to a fixed DejaVu
 * path when that yields no usable file. matchedFile reports each failure as an empty string, which
 * find checks for.
 */
#include "platform/media/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace roulette {
namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

std::string matchedFile(const std::string& family, bool bold) {
    PatternPtr pattern(FcPatternCreate(), &FcPatternDestroy);
    if (!pattern) {
        return {};
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern; nullptr
    // means the current configuration.
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // This picks the closest installed font, so the file may belong to another family than the one
    // asked for.
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return {};
    }
    // file points into match, so it is copied into the returned string before match is destroyed.
    return reinterpret_cast<const char*>(file);
}

}  // namespace

std::string FontLocator::find(const std::string& family, bool bold) {
    std::string file = matchedFile(family, bold);
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
        return file;
    }
    return bold ? kFallbackBold : kFallbackRegular;
}

}  // namespace roulette
