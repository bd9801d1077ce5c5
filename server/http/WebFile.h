#pragma once

#include <memory>
#include <optional>
#include <string>

namespace roulette::server {

// One file of the browser client as the server holds it from start: its bytes, any compressed
// forms of them, and the headers that go with it.
struct WebFile {
    struct Representation {
        std::shared_ptr<const std::string> bytes;
        std::string etag;  // quoted, strong: a hash of these bytes
    };

    std::string contentType;
    std::string cacheControl;
    // An HTML page, which gets the headers that restrict what it may load and who may frame it.
    bool page = false;
    Representation identity;
    std::optional<Representation> gzip;
    std::optional<Representation> brotli;
};

}  // namespace roulette::server
