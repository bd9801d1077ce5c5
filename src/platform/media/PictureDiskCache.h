#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

struct SDL_Surface;

namespace roulette {

// Pictures rasterised once per source file and pixel size and kept as raw ARGB8888 files in a
// folder, so a later start reads them instead of rasterising again. An entry is keyed by the
// source file's content and the size asked for, so an edited picture misses; a short or
// damaged entry is rasterised again and rewritten. The folder is held under a byte limit by
// removing the entries used longest ago.
class PictureDiskCache {
  public:
    static constexpr std::uintmax_t kDefaultByteLimit = std::uintmax_t{64} << 20;

    explicit PictureDiskCache(std::filesystem::path dir,
                              std::uintmax_t byteLimit = kDefaultByteLimit);

    // Like PictureRaster::load: a new surface the caller frees, or nullptr.
    SDL_Surface* load(const std::string& path, int pixelWidth, int pixelHeight);

    const std::filesystem::path& dir() const { return dir_; }
    // Loads answered from the folder, and loads that had to rasterise.
    std::size_t hits() const { return hits_; }
    std::size_t misses() const { return misses_; }

  private:
    using Digest = std::array<unsigned char, 16>;
    struct Source {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        Digest content;
    };

    bool contentDigest(const std::string& path, Digest& digest);
    SDL_Surface* read(const std::filesystem::path& file, const Digest& key) const;
    void write(const std::filesystem::path& file, const Digest& key,
               const SDL_Surface& surface) const;
    void trim() const;

    std::filesystem::path dir_;
    std::uintmax_t byteLimit_;
    std::map<std::string, Source> sources_;
    std::size_t hits_ = 0;
    std::size_t misses_ = 0;
};

}  // namespace roulette
