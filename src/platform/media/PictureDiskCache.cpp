/*
 * Answers a picture request from a folder of raw pixel entries and falls back to PictureRaster
 * when the folder has none. The load method digests the source file, combines that digest with the
 * asked size and the format version into a key, and names the entry after the key. The read method
 * checks an entry fully before handing out its surface; on a miss the fresh surface goes through
 * write and then trim. Digests of source files are remembered in sources_ while the object lives,
 * so repeated loads of an unchanged file need not read it again. Failures of the folder cost time
 * but not the picture.
 */
#include "platform/media/PictureDiskCache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/media/PictureRaster.h"

namespace roulette {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'R', 'P', 'I', 'C', 'A', 'R', 'G', 'B'};
// Goes into both the key and the header. Raising it gives every request a new file name, so older
// entries are no longer asked for and age out through trim.
constexpr std::uint32_t kFormatVersion = 2;
// Bounds the sides read from a header before memory is taken for them: 16384 x 16384 pixels of 4
// bytes is at most 1 GiB.
constexpr int kLargestSide = 1 << 14;
constexpr const char* kEntrySuffix = ".argb";

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pixelsCrc;
    unsigned char key[16];
};
// The header is written and read as raw memory, so it must have no padding: 8 + 4 * 4 + 16 = 40
// bytes. A 100 x 50 picture thus makes a file of 40 + 20000 bytes.
static_assert(sizeof(Header) == 40);

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The pixels are checked with a CRC: it catches damage at memory speed, where a cryptographic
// digest would cost more than reading the entry.
std::uint32_t crcOf(const void* data, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), static_cast<const Bytef*>(data), size));
}

template <typename Digest>
void digestOf(const void* data, std::size_t size, Digest& digest) {
    crypto_generichash(digest.data(), digest.size(), static_cast<const unsigned char*>(data), size,
                       nullptr, 0);
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero byte, hence the extra place that is dropped again
    // below. A 16-byte key gives 32 characters.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

// Reads or writes all size bytes, as far as the file lets it.
template <typename Byte, typename Transfer>
bool transferAll(int fd, Byte* at, std::size_t size, Transfer transfer) {
    while (size > 0) {
        ssize_t count = transfer(fd, at, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero from read means the file ended early, which counts as failure just like an error. A
        // short transfer is no failure: the loop goes on behind the bytes already moved.
        if (count <= 0) {
            return false;
        }
        at += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool readAll(int fd, void* into, std::size_t size) {
    return transferAll(fd, static_cast<unsigned char*>(into), size, ::read);
}

bool writeAll(int fd, const void* from, std::size_t size) {
    return transferAll(fd, static_cast<const unsigned char*>(from), size, ::write);
}

// The surface's rows packed without padding, as they are kept on disk.
std::vector<unsigned char> packedRows(const SDL_Surface& surface) {
    // SDL may pad rows, so pitch can be larger than the 4 bytes per pixel that are kept; copying
    // row by row drops the padding.
    const std::size_t row = static_cast<std::size_t>(surface.w) * 4;
    std::vector<unsigned char> packed(row * static_cast<std::size_t>(surface.h));
    const auto* source = static_cast<const unsigned char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        std::memcpy(packed.data() + row * y, source + static_cast<std::size_t>(surface.pitch) * y,
                    row);
    }
    return packed;
}

}  // namespace

PictureDiskCache::PictureDiskCache(std::filesystem::path dir, std::uintmax_t byteLimit)
    : dir_(std::move(dir)), byteLimit_(byteLimit) {
    if (sodium_init() < 0) {
        // A limit of zero switches the cache off: load then goes straight to PictureRaster and
        // counts neither a hit nor a miss.
        byteLimit_ = 0;
    }
    std::error_code ignored;
    fs::create_directories(dir_, ignored);
}

SDL_Surface* PictureDiskCache::load(const std::string& path, int pixelWidth, int pixelHeight) {
    Digest content{};
    if (byteLimit_ == 0 || !contentDigest(path, content)) {
        return PictureRaster::load(path, pixelWidth, pixelHeight);
    }
    // The digest runs over the raw bytes of this struct, so it must stay free of padding (16 + 3 *
    // 4 = 28 bytes), whose content could differ between equal requests. The size is keyed as
    // asked, so 0 x 0 and the same picture's natural size given in numbers are two entries.
    struct {
        Digest content;
        std::int32_t width;
        std::int32_t height;
        std::uint32_t version;
    } asked{content, pixelWidth, pixelHeight, kFormatVersion};
    Digest key{};
    digestOf(&asked, sizeof asked, key);
    const fs::path file = dir_ / (hex(key.data(), key.size()) + kEntrySuffix);
    if (SDL_Surface* kept = read(file, key)) {
        std::error_code ignored;
        // The write time serves as the time of last use, which trim sorts by. If it cannot be set,
        // the entry merely looks older than it is.
        fs::last_write_time(file, fs::file_time_type::clock::now(), ignored);
        ++hits_;
        return kept;
    }
    ++misses_;
    SDL_Surface* made = PictureRaster::load(path, pixelWidth, pixelHeight);
    if (made != nullptr) {
        write(file, key, *made);
        trim();
    }
    return made;
}

bool PictureDiskCache::contentDigest(const std::string& path, Digest& digest) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    const auto modified = error ? fs::file_time_type{} : fs::last_write_time(path, error);
    if (error) {
        return false;
    }
    auto known = sources_.find(path);
    // Size and write time stand in for the content here: while both are unchanged, the remembered
    // digest is used without opening the file.
    if (known != sources_.end() && known->second.size == size &&
        known->second.modified == modified) {
        digest = known->second.content;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stream buffer iterators leave the stream's flags alone, so this catches a file that did not
    // open: failbit is set then, and eofbit is not.
    if (!in.eof() && in.fail()) {
        return false;
    }
    digestOf(bytes.data(), bytes.size(), digest);
    sources_[path] = Source{size, modified, digest};
    return true;
}

SDL_Surface* PictureDiskCache::read(const std::filesystem::path& file, const Digest& key) const {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    Header header{};
    SurfacePtr surface(nullptr, &SDL_FreeSurface);
    bool whole = false;
    // The order matters: the sides are looked at after the magic, version and key match, and the
    // surface is made only once the sides are in range.
    if (readAll(fd, &header, sizeof header) &&
        std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kFormatVersion &&
        std::memcmp(header.key, key.data(), key.size()) == 0 && header.width > 0 &&
        header.height > 0 && header.width <= kLargestSide && header.height <= kLargestSide) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                                     static_cast<int>(header.height), 32,
                                                     SDL_PIXELFORMAT_ARGB8888));
    }
    // Pixels are read straight into the surface in one piece, which fits the packed layout on disk
    // only when rows have no padding.
    if (surface && surface->pitch == surface->w * 4) {
        const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * surface->h;
        unsigned char extra = 0;
        // The one-byte read must find the end of the file, so an entry longer than its header says
        // is refused too. The CRC comes last, once all pixels are in.
        whole = readAll(fd, surface->pixels, bytes) && ::read(fd, &extra, 1) == 0 &&
                crcOf(surface->pixels, bytes) == header.pixelsCrc;
    }
    ::close(fd);
    // An entry that fails a check is deleted, so the write that follows the miss starts afresh.
    if (!whole) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return nullptr;
    }
    return surface.release();
}

void PictureDiskCache::write(const std::filesystem::path& file, const Digest& key,
                             const SDL_Surface& surface) const {
    // Entries carry no pixel format, and read assumes ARGB8888, so another format is not stored.
    if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
        return;
    }
    std::vector<unsigned char> pixels = packedRows(surface);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.width = static_cast<std::uint32_t>(surface.w);
    header.height = static_cast<std::uint32_t>(surface.h);
    std::memcpy(header.key, key.data(), key.size());
    header.pixelsCrc = crcOf(pixels.data(), pixels.size());

    // Written aside and renamed into place, so a reader never meets half an entry.
    std::string temporary = (dir_ / ".entry-XXXXXX").string();
    // mkstemp replaces the X's in place, so temporary holds the real name afterwards. It lies in
    // the same folder as the entry, which keeps the rename within one file system.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return;
    }
    bool written =
        writeAll(fd, &header, sizeof header) && writeAll(fd, pixels.data(), pixels.size());
    // close stands first so that it runs even after a failed write; its own error also discards
    // the file.
    written = ::close(fd) == 0 && written;
    std::error_code error;
    if (written) {
        fs::rename(temporary, file, error);
    }
    if (!written || error) {
        fs::remove(temporary, error);
    }
}

void PictureDiskCache::trim() const {
    struct Kept {
        fs::file_time_type used;
        std::uintmax_t size;
        fs::path path;
    };
    std::vector<Kept> kept;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir_, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored)) {
            continue;
        }
        Kept one{entry.last_write_time(ignored), entry.file_size(ignored), entry.path()};
        total += one.size;
        kept.push_back(std::move(one));
    }
    // The total covers every regular file in the folder, not just those with the entry suffix.
    if (total <= byteLimit_) {
        return;
    }
    // Longest unused first. With a limit of 100 and sizes 50, 40 and 30 in that order, the total
    // of 120 falls to 70 after one removal and the other two stay.
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& oldest : kept) {
        if (total <= byteLimit_) {
            break;
        }
        // A file that could not be removed still counts, so the loop goes on to the next one.
        if (fs::remove(oldest.path, error)) {
            total -= oldest.size;
        }
    }
}

}  // namespace roulette
