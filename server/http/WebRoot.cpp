/*
 * Reads a folder of web files into memory once, at construction, and afterwards answers lookups
 * from that map without touching the disk. The constructor resolves the root, lists the names
 * under it, and hands each one that is not a compressed sibling to add, which reads the file,
 * attaches or makes its compressed forms and sets its headers. The calls of add share one running
 * total of bytes, checked against the limit. A failure on the way throws, so a half-filled root is
 * never left for find to use.
 */
#include "server/http/WebRoot.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

#include "server/security/Hex.h"

namespace roulette::server {

namespace fs = std::filesystem;

namespace {

struct MediaType {
    std::string_view extension;
    std::string_view type;
    bool compressible;
};

constexpr std::array kMediaTypes{
    MediaType{".html", "text/html; charset=utf-8", true},
    MediaType{".js", "text/javascript; charset=utf-8", true},
    MediaType{".mjs", "text/javascript; charset=utf-8", true},
    // The browser compiles a wasm module while it downloads only when it comes with this type.
    MediaType{".wasm", "application/wasm", true},
    MediaType{".data", "application/octet-stream", true},
    MediaType{".json", "application/json", true},
    MediaType{".webmanifest", "application/manifest+json", true},
    MediaType{".css", "text/css; charset=utf-8", true},
    MediaType{".svg", "image/svg+xml", true},
    MediaType{".png", "image/png", false},
    MediaType{".ico", "image/x-icon", true},
    MediaType{".wav", "audio/wav", true},
    MediaType{".ttf", "font/ttf", true},
    MediaType{".woff2", "font/woff2", false},
    MediaType{".txt", "text/plain; charset=utf-8", true},
};
constexpr std::array<std::string_view, 2> kSiblingSuffixes{".gz", ".br"};
// A constant of its own because mediaTypeOf returns a reference, which must stay valid after the
// call.
constexpr MediaType kOtherType{"", "application/octet-stream", false};

// Endings are compared with their dot and in lower case only: "a.mjs" does not match ".js", and
// "A.PNG" falls to kOtherType.
const MediaType& mediaTypeOf(std::string_view name) {
    auto found = std::find_if(kMediaTypes.begin(), kMediaTypes.end(), [&](const MediaType& type) {
        return name.ends_with(type.extension);
    });
    return found == kMediaTypes.end() ? kOtherType : *found;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened is neither good nor at its end, and throws here. An empty
    // file passes and gives an empty string.
    if (!in.good() && !in.eof()) {
        throw std::runtime_error("cannot read the web file " + file.string());
    }
    return bytes;
}

std::string gzipped(const std::string& bytes) {
    z_stream stream{};
    // 16 above the window's bits: a gzip header and trailer, as Content-Encoding: gzip means.
    if (deflateInit2(&stream, WebRoot::kGzipLevel, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    // deflateBound gives the largest size the output can take, so one call with Z_FINISH has room
    // to end the stream. It must come after deflateInit2, whose settings it reads.
    std::string packed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    int result = deflate(&stream, Z_FINISH);
    // The string is cut to the bytes written before deflateEnd, and the result is tested after it,
    // so zlib's memory is freed on the failing path too.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib cannot compress");
    }
    return packed;
}

// The hash is taken before the bytes are moved away. It has no key, so the same bytes get the same
// tag after a restart, and clients' cached copies stay valid.
WebFile::Representation representationOf(std::string bytes) {
    std::array<unsigned char, 16> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    return {std::make_shared<const std::string>(std::move(bytes)),
            "\"" + Hex::of(hash.data(), hash.size()) + "\""};
}

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// With root /srv/web, /srv/web/a gives "a" and stays inside, while /srv/other gives "../other" and
// leaves. Whole path components are compared, so a name such as "..a" does not count. An empty
// result means that no relative path exists.
bool leaves(const fs::path& target, const fs::path& root) {
    fs::path inside = target.lexically_relative(root);
    return inside.empty() || *inside.begin() == "..";
}

// The files under root by their paths relative to it, with '/' between folders. Names that
// start with a dot (.git, editors' swap files) are left out, and links to folders inside root
// are not followed.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator entry(root, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with('.')) {
            // Skipping the entry alone would still descend into a folder such as .git.
            entry.disable_recursion_pending();
            continue;
        }
        fs::path target = entry->path();
        if (entry->is_symlink()) {
            // Links are resolved before the comparison, which is purely textual; root has to be
            // canonical already, as the constructor makes it.
            target = fs::weakly_canonical(entry->path());
            if (leaves(target, root)) {
                throw std::runtime_error("the web file " + entry->path().string() +
                                         " is a link out of the web root, to " + target.string());
            }
        }
        if (fs::is_regular_file(target)) {
            // A link to a file is listed under its own name, not its target's.
            files.insert(entry->path().lexically_relative(root).generic_string());
        }
    }
    if (error) {
        throw std::runtime_error("cannot read the web root " + root.string() + ": " +
                                 error.message());
    }
    return files;
}

// NAME.gz and NAME.br beside NAME are its compressed forms, not files of their own.
bool isCompressedSibling(const std::string& name, const std::set<std::string>& names) {
    // "app.js.gz" is left out when "app.js" is there too; alone, it is served as a file of its
    // own.
    return std::any_of(kSiblingSuffixes.begin(), kSiblingSuffixes.end(),
                       [&](std::string_view suffix) {
                           return name.ends_with(suffix) &&
                                  names.contains(name.substr(0, name.size() - suffix.size()));
                       });
}

}  // namespace

WebRoot::WebRoot(const fs::path& directory, std::size_t maxBytes) {
    std::error_code error;
    fs::path root = fs::canonical(directory, error);
    if (error || !fs::is_directory(root)) {
        throw std::runtime_error("the web root " + directory.string() + " is not a folder" +
                                 (error ? ": " + error.message() : ""));
    }
    // The list must be complete before the first add, since both the sibling test and add look up
    // other names in it.
    const std::set<std::string> names = filesUnder(root);
    for (const std::string& name : names) {
        if (!isCompressedSibling(name, names)) {
            add(root, name, names, maxBytes);
        }
    }
}

void WebRoot::add(const fs::path& root, const std::string& key, const std::set<std::string>& names,
                  std::size_t maxBytes) {
    // Counts each form that is kept, compressed ones included, over all files so far. A total
    // equal to maxBytes still passes.
    auto hold = [&](std::string bytes, const fs::path& from) {
        totalBytes_ += bytes.size();
        if (totalBytes_ > maxBytes) {
            throw std::runtime_error("the web root " + root.string() + " holds more than " +
                                     std::to_string(maxBytes >> 20) + " MiB (at " + from.string() +
                                     "), the most the server keeps in memory");
        }
        return representationOf(std::move(bytes));
    };
    const MediaType& type = mediaTypeOf(key);
    WebFile file;
    file.contentType = type.type;
    file.page = type.extension == ".html";
    // A name that carries a hash changes with the content, so its copy may be kept for 365 days
    // (31536000 seconds). With no-cache a browser may store the file but must ask again before
    // using it, which the ETag makes cheap.
    file.cacheControl = namedByContent(fs::path(key).filename().string())
                            ? "public, max-age=31536000, immutable"
                            : "no-cache";
    const fs::path path = root / key;
    file.identity = hold(contentOf(path), path);
    for (auto [suffix, packed] : {std::pair{".gz", &file.gzip}, std::pair{".br", &file.brotli}}) {
        if (names.contains(key + suffix)) {
            fs::path sibling = root / (key + suffix);
            *packed = hold(contentOf(sibling), sibling);
        }
    }
    // A .gz file from the folder wins over one made here. The packed bytes are kept only when
    // smaller: a tiny file can grow by gzip's header and trailer. Brotli comes only from the
    // folder.
    if (!file.gzip && type.compressible) {
        std::string packed = gzipped(*file.identity.bytes);
        if (packed.size() < file.identity.bytes->size()) {
            file.gzip = hold(std::move(packed), path);
        }
    }
    files_.emplace(key, std::move(file));
}

const WebFile* WebRoot::find(std::string_view path) const {
    std::string key(path);
    // An empty path and one ending in "/" mean the folder's index, while "game" without the slash
    // is looked up as a file. Only exact keys match, so a path with ".." in it finds nothing.
    if (key.empty() || key.back() == '/') {
        key += kIndex;
    }
    auto found = files_.find(key);
    return found == files_.end() ? nullptr : &found->second;
}

// "app.1a2b3c4d.js" has the stem "app.1a2b3c4d", and the eight lower-case hex digits after its
// last dot count as a hash. "app.min.js" fails on its letters, "app.js" has no second dot, and
// ".1a2b3c4d.js" has nothing before the hash.
bool WebRoot::namedByContent(std::string_view name) {
    std::size_t extension = name.rfind('.');
    if (extension == std::string_view::npos) {
        return false;
    }
    std::string_view stem = name.substr(0, extension);
    std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    std::string_view hash = stem.substr(dot + 1);
    return hash.size() >= 8 && isHex(hash);
}

}  // namespace roulette::server
