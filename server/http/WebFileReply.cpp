/*
 * Builds the HTTP reply for a web file held in memory. The form of the file is settled first, from
 * Accept-Encoding, because the headers, the entity tag and the length all belong to the chosen
 * bytes; the tag is then tested against If-None-Match, and what is left is a full reply, or its
 * headers alone for HEAD. The body is passed on as a shared pointer, so replies share the file's
 * bytes instead of copying them.
 */
#include "server/http/WebFileReply.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <memory>
#include <string>

namespace roulette::server {

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kNotFound = "There is no such file.\n";

// "0", "0." and "0.000" are zero, "0.5" is not. A missing value is not zero either, so it refuses
// nothing.
bool isZero(std::string_view quality) {
    return !quality.empty() && quality.front() == '0' &&
           quality.find_first_not_of("0.") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Points into the WebFile it was chosen from, and must not outlive it.
struct Chosen {
    const WebFile::Representation* representation;
    std::string_view coding;  // empty: identity
};

// The order here decides, not the client's weights: "gzip;q=1, br;q=0.5" still gets brotli when
// the file has it. Weights count only when they are zero.
Chosen chosen(const WebFile& file, std::string_view acceptEncoding) {
    if (file.brotli && WebFileReply::accepts(acceptEncoding, "br")) {
        return {&*file.brotli, "br"};
    }
    if (file.gzip && WebFileReply::accepts(acceptEncoding, "gzip")) {
        return {&*file.gzip, "gzip"};
    }
    return {&file.identity, ""};
}

std::string headerLines(const WebFile& file, const Chosen& representation) {
    std::string lines;
    lines.reserve(512);
    auto add = [&lines](std::string_view name, std::string_view value) {
        lines.append(name).append(": ").append(value).append("\r\n");
    };
    add("Content-Type", file.contentType);
    if (!representation.coding.empty()) {
        add("Content-Encoding", representation.coding);
    }
    // Sent with the uncompressed form too: a shared cache must know that another client's
    // Accept-Encoding would have got other bytes.
    if (file.gzip || file.brotli) {
        add("Vary", "Accept-Encoding");
    }
    add("Cache-Control", file.cacheControl);
    add("ETag", representation.representation->etag);
    add("X-Content-Type-Options", "nosniff");
    if (file.page) {
        add("Content-Security-Policy", WebFileReply::kPagePolicy);
        add("Referrer-Policy", "no-referrer");
        add("X-Frame-Options", "DENY");
    }
    return lines;
}

}  // namespace

WireResponse WebFileReply::of(const WebFile& file, const Request& request) {
    Chosen representation = chosen(file, request[http::field::accept_encoding]);
    const auto& bytes = representation.representation->bytes;
    std::string lines = headerLines(file, representation);
    if (matches(request[http::field::if_none_match], representation.representation->etag)) {
        return WireResponse::withHeaders(304, request.version(), request.keep_alive(), lines,
                                         std::nullopt, nullptr);
    }
    // HEAD states the length that GET would send, but carries no body.
    bool head = request.method() == http::verb::head;
    return WireResponse::withHeaders(200, request.version(), request.keep_alive(), lines,
                                     bytes->size(), head ? nullptr : bytes);
}

WireResponse WebFileReply::notFound(const Request& request) {
    // Made once, on the first miss, and shared by the later ones.
    static const auto body = std::make_shared<const std::string>(kNotFound);
    bool head = request.method() == http::verb::head;
    return WireResponse::withHeaders(
        404, request.version(), request.keep_alive(),
        "Content-Type: text/plain; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n",
        body->size(), head ? nullptr : body);
}

bool WebFileReply::accepts(std::string_view acceptEncoding, std::string_view coding) {
    bool byWildcard = false;
    for (const auto& [name, parameters] : http::ext_list(acceptEncoding)) {
        bool refused = false;
        for (const auto& [parameter, value] : parameters) {
            refused = refused || (boost::beast::iequals(parameter, "q") && isZero(value));
        }
        if (boost::beast::iequals(name, coding)) {
            // A coding listed by name settles the matter at once, whatever the wildcard says: "*,
            // gzip;q=0" refuses gzip but takes br. The wildcard counts only when the whole list
            // has not named the coding.
            return !refused;
        }
        byWildcard = byWildcard || (name == "*" && !refused);
    }
    return byWildcard;
}

bool WebFileReply::matches(std::string_view ifNoneMatch, std::string_view etag) {
    std::string_view rest = ifNoneMatch;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view tag = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Dropping the weak mark makes W/"abc" equal to "abc". The quotes stay, since the etag is
        // held with its own.
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        if (tag == "*" || tag == etag) {
            return true;
        }
    }
    return false;
}

}  // namespace roulette::server
