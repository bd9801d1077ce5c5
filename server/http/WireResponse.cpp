/*
 * Builds the bytes of a reply by appending to one string: the status line, the content headers,
 * then the connection and length lines with the blank line. A JSON body is copied in after the
 * head, while a body given to withHeaders stays behind its shared pointer. The keepAlive flag is
 * stored as well as written, so the response carries the same answer that its head gives the
 * client.
 */
#include "server/http/WireResponse.h"

#include <boost/beast/http/status.hpp>
#include <charconv>

namespace roulette::server {

namespace {

// An estimate for reserve, not a limit: a longer head only makes the string grow.
constexpr std::size_t kHeadRoom = 192;

void appendNumber(std::string& text, std::size_t number) {
    // The largest 64-bit size_t has 20 digits, so to_chars cannot run out of room here and its
    // error code is not looked at.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

void appendStatusLine(std::string& text, unsigned status, unsigned version) {
    text += "HTTP/";
    // Version 11 gives 11 / 10 = 1 and 11 % 10 = 1, hence "HTTP/1.1"; 10 gives "HTTP/1.0".
    appendNumber(text, version / 10);
    text += '.';
    appendNumber(text, version % 10);
    text += ' ';
    appendNumber(text, status);
    text += ' ';
    text += boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    text += "\r\n";
}

// The connection's and the length's lines, and the blank line that ends the head.
void appendHeadEnd(std::string& text, unsigned version, bool keepAlive,
                   std::optional<std::size_t> contentLength) {
    // HTTP/1.1 keeps the connection unless told to close it, HTTP/1.0 closes it unless told to
    // keep it.
    if (version >= 11 && !keepAlive) {
        text += "Connection: close\r\n";
    } else if (version < 11 && keepAlive) {
        text += "Connection: keep-alive\r\n";
    }
    // Tests for presence, not for zero: an empty body still gets "Content-Length: 0".
    if (contentLength) {
        text += "Content-Length: ";
        appendNumber(text, *contentLength);
        text += "\r\n";
    }
    text += "\r\n";
}

}  // namespace

WireResponse WireResponse::json(unsigned status, unsigned version, bool keepAlive,
                                const std::vector<std::string>& cookies, bool noStore,
                                std::string_view body) {
    WireResponse response;
    response.keepAlive = keepAlive;
    std::string& text = response.text;
    std::size_t cookieBytes = 0;
    for (const std::string& cookie : cookies) {
        // "Set-Cookie: " and the CRLF take 14 bytes, so 16 a cookie covers them.
        cookieBytes += cookie.size() + 16;
    }
    text.reserve(kHeadRoom + cookieBytes + body.size());
    appendStatusLine(text, status, version);
    text += "Content-Type: application/json; charset=utf-8\r\n";
    for (const std::string& cookie : cookies) {
        text += "Set-Cookie: ";
        text += cookie;
        text += "\r\n";
    }
    if (noStore) {
        text += "Cache-Control: no-store\r\n";
    }
    appendHeadEnd(text, version, keepAlive, body.size());
    text += body;
    return response;
}

WireResponse WireResponse::withHeaders(unsigned status, unsigned version, bool keepAlive,
                                       std::string_view headerLines,
                                       std::optional<std::size_t> contentLength,
                                       std::shared_ptr<const std::string> body) {
    WireResponse response;
    response.keepAlive = keepAlive;
    response.text.reserve(kHeadRoom + headerLines.size());
    appendStatusLine(response.text, status, version);
    response.text += headerLines;
    appendHeadEnd(response.text, version, keepAlive, contentLength);
    // Length and body are independent arguments and are not compared here: a HEAD reply passes a
    // length with a null body.
    response.sharedBody = std::move(body);
    return response;
}

}  // namespace roulette::server
