/*
 * Loads picture files as ARGB8888 surfaces and finds their natural size. Loading decodes the file
 * through SDL_image, then converts and scales the result, each helper taking over the surface it
 * is given. Measuring reads as little as it can: the opening tag of an SVG or the first bytes of a
 * PNG, with a full decode only for other formats. SVG lengths are turned into CSS pixels, and a
 * viewBox fills in what width and height leave open.
 */
#include "platform/media/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

namespace roulette {
namespace {

constexpr std::size_t kSvgHeadLimit = 64 * 1024;
constexpr double kCssPixelsPerInch = 96.0;
// Bounds each side to 65536, so that rounding to int cannot overflow.
constexpr double kLargestSide = 1 << 16;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

void reportFailure(const std::string& path, const std::string& why) {
    std::cerr << "roulette: cannot load picture " << path << ": " << why << "\n";
}

// IMG_isSVG puts the stream back where it was, so load can decode from the same handle afterwards.
bool isSvg(SDL_RWops* file) {
    return IMG_isSVG(file) != 0;
}

// Takes ownership of surface: it is either handed back as it is or freed once converted. Returns
// null if the conversion fails.
SDL_Surface* toArgb(SDL_Surface* surface) {
    SurfacePtr original(surface, &SDL_FreeSurface);
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return original.release();
    }
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
}

// Takes ownership of source, also on failure. The source must already be ARGB8888, since
// SDL_SoftStretchLinear needs both surfaces in the same 32-bit format. If either side is 0 or
// less, nothing is scaled.
SDL_Surface* scaled(SDL_Surface* source, int width, int height) {
    SurfacePtr original(source, &SDL_FreeSurface);
    if (width <= 0 || height <= 0 || (source->w == width && source->h == height)) {
        return original.release();
    }
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface);
    if (!target || SDL_SoftStretchLinear(source, nullptr, target.get(), nullptr) != 0) {
        return nullptr;
    }
    return target.release();
}

// std::regex recurses per character and overflows the stack on long input, so the SVG head
// is read by hand.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Converts an absolute length to pixels: "72pt" gives 72 * 96 / 72 = 96. Relative units such as
// "100%" match no entry and give nullopt, which leaves the size to the viewBox.
std::optional<double> cssLength(std::string_view text) {
    static const std::array<std::pair<std::string_view, double>, 7> unitsInPixels = {{
        {"", 1.0},
        {"px", 1.0},
        {"pt", kCssPixelsPerInch / 72.0},
        {"pc", kCssPixelsPerInch / 6.0},
        {"mm", kCssPixelsPerInch / 25.4},
        {"cm", kCssPixelsPerInch / 2.54},
        {"in", kCssPixelsPerInch},
    }};
    text = trimmed(text);
    double number = 0;
    auto [end, error] = fast_float::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    std::string_view unit = trimmed(text.substr(static_cast<std::size_t>(end - text.data())));
    for (const auto& [name, pixels] : unitsInPixels) {
        if (unit == name) {
            double length = number * pixels;
            // This range test also drops the "nan" and "inf" that from_chars accepts, as
            // comparisons with NaN are false.
            return length > 0 && length <= kLargestSide ? std::optional(length) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The value of name="..." or name='...' in a tag.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        // The name must follow a blank, so "width" is not matched inside "stroke-width".
        if (at == 0 || !isBlank(tag[at - 1])) {
            continue;
        }
        std::size_t pos = at + name.size();
        while (pos < tag.size() && isBlank(tag[pos])) {
            ++pos;
        }
        if (pos >= tag.size() || tag[pos] != '=') {
            continue;
        }
        ++pos;
        while (pos < tag.size() && isBlank(tag[pos])) {
            ++pos;
        }
        if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) {
            continue;
        }
        // Only the same kind of quote closes the value, so the other kind may stand inside it.
        std::size_t close = tag.find(tag[pos], pos + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        return tag.substr(pos + 1, close - pos - 1);
    }
    return std::nullopt;
}

// From "<svg" up to its closing ">" (or the end of the head).
std::optional<std::string_view> svgTag(std::string_view head) {
    for (std::size_t at = head.find("<svg"); at != std::string_view::npos;
         at = head.find("<svg", at + 1)) {
        std::size_t after = at + 4;
        // Passes over longer names that merely begin with "svg".
        if (after < head.size() && (isBlank(head[after]) || head[after] == '>')) {
            std::size_t close = head.find('>', after);
            return head.substr(at, close == std::string_view::npos ? close : close - at + 1);
        }
    }
    return std::nullopt;
}

bool svgNaturalSize(const std::string& path, int& width, int& height) {
    std::ifstream file(path, std::ios::binary);
    std::string head(kSvgHeadLimit, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the limit fails the read but still delivers its bytes, so the head is
    // cut to what arrived. An unopened file gives an empty head and thus no tag.
    head.resize(static_cast<std::size_t>(file.gcount()));
    std::optional<std::string_view> tag = svgTag(head);
    if (!tag) {
        return false;
    }
    // Zero stands for a length the tag does not give in absolute units.
    double w = cssLength(attribute(*tag, "width").value_or("")).value_or(0);
    double h = cssLength(attribute(*tag, "height").value_or("")).value_or(0);
    if (auto viewBox = attribute(*tag, "viewBox"); viewBox && (w <= 0 || h <= 0)) {
        std::string listed(*viewBox);
        std::replace(listed.begin(), listed.end(), ',', ' ');
        std::istringstream numbers(listed);
        double minX = 0, minY = 0, boxWidth = 0, boxHeight = 0;
        if (numbers >> minX >> minY >> boxWidth >> boxHeight && boxWidth > 0 && boxHeight > 0 &&
            boxWidth <= kLargestSide && boxHeight <= kLargestSide) {
            // One known side sets the other by the viewBox's proportions: width 100 with "0 0 200
            // 50" gives height 100 * 50 / 200 = 25.
            if (w > 0) {
                h = w * boxHeight / boxWidth;
            } else if (h > 0) {
                w = h * boxWidth / boxHeight;
            } else {
                w = boxWidth;
                h = boxHeight;
            }
        }
    }
    // Checked again because a derived side can pass the limit: width 60000 with a 1 x 2 box gives
    // height 120000.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) {
        return false;
    }
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
    return true;
}

// Reads the size without decoding: after the 8-byte signature and a 4-byte chunk length, "IHDR"
// stands at offset 12, width at 16 and height at 20. Both are big-endian, so 00 00 01 2C is 300. A
// file under 24 bytes gives nullopt.
std::optional<std::pair<int, int>> pngHeaderSize(const std::string& path) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 24> header{};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()) ||
        !std::equal(std::begin(signature), std::end(signature), header.begin()) ||
        std::string(header.begin() + 12, header.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    auto bigEndian = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) |
                                (header[at + 2] << 8) | header[at + 3]);
    };
    return std::pair{bigEndian(16), bigEndian(20)};
}

}  // namespace

SDL_Surface* PictureRaster::load(const std::string& path, int pixelWidth, int pixelHeight) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        reportFailure(path, SDL_GetError());
        return nullptr;
    }
    // Negative sizes become 0, which lets SDL_image pick the SVG's size. The scaled call below
    // still brings any result to exactly the size asked for.
    SDL_Surface* raw =
        isSvg(file) ? IMG_LoadSizedSVG_RW(file, std::max(pixelWidth, 0), std::max(pixelHeight, 0))
                    : IMG_Load_RW(file, 0);
    // Neither loader closes the stream, so it is closed here whether or not decoding worked.
    SDL_RWclose(file);
    if (!raw) {
        reportFailure(path, IMG_GetError());
        return nullptr;
    }
    // raw must not be used or freed after this call, nor argb after the next, even when they fail.
    SDL_Surface* argb = toArgb(raw);
    SDL_Surface* result = argb ? scaled(argb, pixelWidth, pixelHeight) : nullptr;
    if (!result) {
        reportFailure(path, SDL_GetError());
    }
    return result;
}

// Leaves width and height untouched when it returns false, and prints no message, unlike load.
bool PictureRaster::naturalSize(const std::string& path, int& width, int& height) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    bool svg = isSvg(file);
    SDL_RWclose(file);
    if (svg) {
        return svgNaturalSize(path, width, height);
    }
    if (auto size = pngHeaderSize(path)) {
        std::tie(width, height) = *size;
        return true;
    }
    SurfacePtr picture(IMG_Load(path.c_str()), &SDL_FreeSurface);
    if (!picture) {
        return false;
    }
    width = picture->w;
    height = picture->h;
    return true;
}

std::function<bool(const std::string&, double&, double&)> PictureRaster::naturalSizes(
    std::string artDir) {
    // The function owns its copy of artDir, so it can outlive the caller's string.
    return [artDir = std::move(artDir)](const std::string& picture, double& w, double& h) {
        int width = 0;
        int height = 0;
        if (!naturalSize(artDir + "/" + picture, width, height)) {
            return false;
        }
        w = width;
        h = height;
        return true;
    };
}

}  // namespace roulette
