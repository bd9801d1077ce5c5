/*
 * Checks that pictures rasterised from an SVG are kept on disk and come back pixel for pixel. The
 * fixture owns one source picture and one cache folder; a second cache object opened on that
 * folder plays the part of a later run, since its hit and miss counters start at zero while the
 * entries persist. Direct rasterisation supplies the expected pixels. The tests then change the
 * size, the source, the entry bytes, the space allowed and the folder itself, and read the
 * counters to see which path a load took.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/PictureDiskCache.h"
#include "platform/media/PictureRaster.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The half-transparent right side and the round white spot across the border bring partial alpha
// and smoothed edges into the comparison, which plain opaque rectangles would not.
std::string svg(const std::string& left, const std::string& right) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
           "<rect width='20' height='20' fill='" +
           left + "'/><rect x='20' width='20' height='20' fill='" + right +
           "' fill-opacity='0.5'/><circle cx='20' cy='10' r='7' fill='#ffffff'/></svg>";
}

// Copies row by row because the pitch may exceed the width times four, and padding bytes must not
// take part in a comparison. A null surface gives an empty vector. Pixels are taken to be 32 bits
// wide.
std::vector<std::uint32_t> pixelsOf(SDL_Surface* surface) {
    std::vector<std::uint32_t> pixels;
    if (surface == nullptr) {
        return pixels;
    }
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
}

class PictureDiskCacheTest : public ::testing::Test {
  protected:
    PictureDiskCacheTest() { writeSource(svg("#ff0000", "#0000ff")); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next load.
    void writeSource(const std::string& text) { std::ofstream(source, std::ios::binary) << text; }

    std::vector<std::uint32_t> cached(PictureDiskCache& cache, int w, int h) {
        SurfacePtr surface(cache.load(source, w, h), &SDL_FreeSurface);
        return pixelsOf(surface.get());
    }

    std::vector<std::uint32_t> fresh(int w, int h) {
        SurfacePtr surface(PictureRaster::load(source, w, h), &SDL_FreeSurface);
        return pixelsOf(surface.get());
    }

    // Throws if the folder does not exist, so a load has to create it first. The order of the
    // result is unspecified.
    std::vector<fs::path> entries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(cacheDir)) {
            found.push_back(entry.path());
        }
        return found;
    }

    // Must stay the first member: the two paths below are built from it, and the constructor body
    // then writes to one of them.
    TempDir dir;
    std::string source = (dir.path() / "halves.svg").string();
    fs::path cacheDir = dir.path() / "cache";
};

TEST_F(PictureDiskCacheTest, AHitInALaterRunGivesTheSamePixelsAsAFreshRasterisation) {
    // The sizes share one folder, yet each must miss at first. That includes 0 x 0, which asks for
    // the natural size and so must not be answered by the 40 x 20 entry.
    for (auto [w, h] : {std::pair{40, 20}, {123, 61}, {0, 0}}) {
        PictureDiskCache first(cacheDir);
        auto made = cached(first, w, h);
        PictureDiskCache later(cacheDir);
        auto kept = cached(later, w, h);

        ASSERT_FALSE(made.empty());
        EXPECT_EQ(first.misses(), 1u);
        EXPECT_EQ(later.hits(), 1u) << w << "x" << h;
        EXPECT_EQ(later.misses(), 0u);
        EXPECT_EQ(kept, fresh(w, h)) << w << "x" << h;
        EXPECT_EQ(kept, made);
    }
    for (const auto& entry : entries()) {
        EXPECT_EQ(entry.extension(), ".argb") << "nothing half-written is left: " << entry;
    }
}

TEST_F(PictureDiskCacheTest, AnotherSizeOrAnEditedPictureMisses) {
    PictureDiskCache cache(cacheDir);
    cached(cache, 40, 20);

    cached(cache, 80, 40);
    EXPECT_EQ(cache.misses(), 2u) << "another size";
    cached(cache, 40, 20);
    EXPECT_EQ(cache.hits(), 1u);

    // The new text is exactly as long as the old one, so the file's length alone cannot reveal the
    // edit.
    writeSource(svg("#00ff00", "#0000ff"));
    auto edited = cached(cache, 40, 20);
    EXPECT_EQ(cache.misses(), 3u) << "the edited picture";
    EXPECT_EQ(edited, fresh(40, 20));
    PictureDiskCache later(cacheDir);
    EXPECT_EQ(cached(later, 40, 20), edited);
    EXPECT_EQ(later.hits(), 1u);
}

TEST_F(PictureDiskCacheTest, ADamagedEntryIsRasterisedAgainAndRewritten) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
        {"emptied", [](const fs::path& file) { std::ofstream(file, std::ios::trunc); }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 7); }},
        {"grown", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "x"; }},
        {"a pixel flipped",
         [](const fs::path& file) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             // A 40 x 20 picture has 3200 bytes of pixels in an entry of 3240, so the middle,
             // offset 1620, lies among the pixels. Opening for both reading and writing keeps the
             // rest of the file.
             bytes.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
             bytes.put('\x5a');
         }},
        {"a wrong header",
         [](const fs::path& file) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.write("garbage!", 8);
         }},
        {"its size changed",
         [](const fs::path& file) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(12);
             bytes.put('\x15');
         }},
    };
    const auto expected = fresh(40, 20);
    for (const auto& [what, damage] : damages) {
        // Starting from an empty folder leaves exactly one entry to damage.
        fs::remove_all(cacheDir);
        PictureDiskCache(cacheDir).load(source, 40, 20);
        ASSERT_EQ(entries().size(), 1u);
        damage(entries().front());

        // Opened after the damage, with counters at zero: the first load must miss and write the
        // entry again, so that the second one hits.
        PictureDiskCache cache(cacheDir);
        EXPECT_EQ(cached(cache, 40, 20), expected) << what;
        EXPECT_EQ(cache.misses(), 1u) << what;
        EXPECT_EQ(cached(cache, 40, 20), expected) << what;
        EXPECT_EQ(cache.hits(), 1u) << what << ": rewritten whole";
    }
}

TEST_F(PictureDiskCacheTest, TheFolderKeepsUnderItsLimitByDroppingWhatWasUsedLongestAgo) {
    // Entries of 40 x 20, 10, 12 and 14 pixels take 3240, 1640, 1960 and 2280 bytes.
    const std::uintmax_t limit = 8000;
    PictureDiskCache cache(cacheDir, limit);
    // Stamps lie in the past, one minute apart, so the order of use does not depend on the clock's
    // resolution. After a load only the entry just written or used is newer than the last stamp,
    // and it gets the next one. A hit must therefore refresh the write time, or the repeated 20
    // would keep its old place.
    auto age = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto add = [&](int height) {
        SDL_FreeSurface(cache.load(source, 40, height));
        for (const auto& entry : entries()) {
            if (fs::last_write_time(entry) > age) {
                fs::last_write_time(entry, age += std::chrono::minutes(1));
            }
        }
    };
    add(20);
    add(10);
    add(12);
    add(20);  // used again: now the newest
    // The first three entries take 6840 bytes; this one makes 9120, over the limit. Dropping the
    // 10 pixel entry, now the one unused for longest, leaves 7480.
    add(14);

    std::uintmax_t total = 0;
    for (const auto& entry : entries()) {
        total += fs::file_size(entry);
    }
    EXPECT_LE(total, limit);
    EXPECT_EQ(entries().size(), 3u);
    PictureDiskCache later(cacheDir);
    for (int kept : {20, 12, 14}) {
        SDL_FreeSurface(later.load(source, 40, kept));
    }
    EXPECT_EQ(later.hits(), 3u) << "the newest three stay, the one used longest ago went";
}

TEST_F(PictureDiskCacheTest, AFolderThatCannotBeWrittenStillGivesThePicture) {
    // A regular file at this path keeps the cache from creating its folder there.
    std::ofstream(dir.path() / "occupied") << "a file where the folder should be";
    PictureDiskCache cache(dir.path() / "occupied");
    EXPECT_EQ(cached(cache, 40, 20), fresh(40, 20));
    EXPECT_EQ(cached(cache, 40, 20), fresh(40, 20));
    EXPECT_EQ(cache.hits(), 0u);
}

}  // namespace
}  // namespace roulette
