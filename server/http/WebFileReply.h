#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string_view>

#include "server/http/WebFile.h"
#include "server/http/WireResponse.h"

namespace roulette::server {

// The reply to a GET or HEAD of a web file: the compressed form the client takes, 304 when it
// holds these bytes already, and the file's caching and security headers.
class WebFileReply {
  public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    // Allows the page's own scripts and the WebAssembly they compile, and nothing from
    // elsewhere, inline or in a frame.
    static constexpr std::string_view kPagePolicy =
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
        "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

    static WireResponse of(const WebFile& file, const Request& request);
    static WireResponse notFound(const Request& request);

    // Whether an Accept-Encoding value takes the content coding; q=0 refuses it.
    static bool accepts(std::string_view acceptEncoding, std::string_view coding);
    // Whether an If-None-Match value names the entity tag, by the weak comparison that GET
    // uses.
    static bool matches(std::string_view ifNoneMatch, std::string_view etag);
};

}  // namespace roulette::server
