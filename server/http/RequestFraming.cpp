/*
 * Finds where a request's head ends in the bytes received so far, and gives the status for heads
 * that could be framed in more than one way. headLength works on raw bytes alone, with a scan
 * position that the caller keeps from one call to the next. refusal needs the complete head twice:
 * raw, where folded lines still show, and parsed, where fields can be counted. Its checks go from
 * folding to Host to the transfer coding, and the first that fails decides the status.
 */
#include "server/http/RequestFraming.h"

#include <boost/beast/core/string.hpp>
#include <vector>

namespace roulette::server {

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kBlanks = " \t";

// A line is folded when the byte after its line feed is a blank. The head's last line feed has no
// byte after it, hence the bounds check.
bool isFolded(std::string_view head) {
    for (std::size_t lineEnd = head.find('\n'); lineEnd != std::string_view::npos;
         lineEnd = head.find('\n', lineEnd + 1)) {
        if (lineEnd + 1 < head.size() &&
            kBlanks.find(head[lineEnd + 1]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Every field line's codings in order; empty list elements are skipped, as lists allow.
std::vector<std::string_view> codingsOf(const http::request_header<>& request) {
    std::vector<std::string_view> codings;
    for (auto [line, end] = request.equal_range(http::field::transfer_encoding); line != end;
         ++line) {
        std::string_view list = line->value();
        while (!list.empty()) {
            std::size_t comma = list.find(',');
            std::string_view coding = trimmed(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            if (!coding.empty()) {
                codings.push_back(coding);
            }
        }
    }
    return codings;
}

bool isChunked(std::string_view coding) {
    return boost::beast::iequals(coding, "chunked");
}

// "chunked" gives 0, "gzip, chunked" 501, and both "chunked, gzip" and "chunked, chunked" 400.
unsigned transferCodingRefusal(const http::request_header<>& request) {
    if (request.count(http::field::transfer_encoding) == 0) {
        return 0;
    }
    // An HTTP/1.0 recipient may not know the field at all, and a length beside it may be
    // what another reader goes by.
    if (request.version() < 11 || request.count(http::field::content_length) > 0) {
        return 400;
    }
    std::vector<std::string_view> codings = codingsOf(request);
    if (codings.empty() || !isChunked(codings.back())) {
        return 400;
    }
    codings.pop_back();
    for (std::string_view coding : codings) {
        if (isChunked(coding)) {
            return 400;
        }
    }
    return codings.empty() ? 0 : 501;
}

}  // namespace

std::optional<std::size_t> RequestFraming::headLength(std::string_view bytes,
                                                      std::size_t& scanned) {
    // Steps back three bytes, since the blank line may have come in two reads: with 10 bytes
    // scanned the search resumes at 7, where a terminator cut after its third byte would start.
    std::size_t from = scanned < kHeadEnd.size() ? 0 : scanned - (kHeadEnd.size() - 1);
    std::size_t end = bytes.find(kHeadEnd, from);
    if (end == std::string_view::npos) {
        scanned = bytes.size();
        return std::nullopt;
    }
    return end + kHeadEnd.size();
}

unsigned RequestFraming::refusal(std::string_view head, const http::request_header<>& request) {
    if (isFolded(head)) {
        return 400;
    }
    std::size_t hosts = request.count(http::field::host);
    // HTTP/1.0 requests may leave Host out, later ones may not; two are refused in either version.
    if (hosts > 1 || (hosts == 0 && request.version() >= 11)) {
        return 400;
    }
    return transferCodingRefusal(request);
}

}  // namespace roulette::server
