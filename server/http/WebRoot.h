#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "server/http/WebFile.h"

namespace roulette::server {

// The files of the browser client, read into memory at start from the web root and looked up
// by their path relative to it; no request is ever mapped onto the file system.
class WebRoot {
  public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;
    // zlib's default: for a 4.7 MB file of machine code, 40.2% of its size in 0.2 s, where 9
    // takes 0.7 s for 40.0%.
    static constexpr int kGzipLevel = 6;
    static constexpr std::string_view kIndex = "index.html";

    WebRoot() = default;
    // Reads the regular files under directory, and their .gz and .br siblings; makes the .gz of
    // a compressible one that has none. Throws, naming the file, when one cannot be read, a
    // link leads out of the directory, or the files take more than maxBytes in all.
    WebRoot(const std::filesystem::path& directory, std::size_t maxBytes);

    bool empty() const { return files_.empty(); }
    std::size_t fileCount() const { return files_.size(); }
    std::size_t totalBytes() const { return totalBytes_; }

    // The file at the path relative to the web root; "" and a path ending in "/" name that
    // folder's index.html. nullptr when there is none.
    const WebFile* find(std::string_view path) const;

    // A name such as roulette.3f2a9c1d.wasm: a dot-separated part of 8 or more lowercase hex
    // digits before the extension, which changes whenever the bytes do.
    static bool namedByContent(std::string_view name);

  private:
    void add(const std::filesystem::path& root, const std::string& key,
             const std::set<std::string>& names, std::size_t maxBytes);

    std::map<std::string, WebFile, std::less<>> files_;
    std::size_t totalBytes_ = 0;
};

}  // namespace roulette::server
