#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roulette::server {

// One HTTP response as it goes on the wire, head and body in one string, written directly
// instead of through a message object that is then serialised.
struct WireResponse {
    std::string text;
    // A body sent after text without being copied into it: a web file, shared by every reply
    // that sends it.
    std::shared_ptr<const std::string> sharedBody;
    bool keepAlive = true;

    // A JSON body with the given status; version is the request's (11 for HTTP/1.1).
    static WireResponse json(unsigned status, unsigned version, bool keepAlive,
                             const std::vector<std::string>& cookies, bool noStore,
                             std::string_view body);
    // The status line and the given header lines (each ending in CRLF), with the body's length
    // when given (a 304 has none); the body is sent only when given (HEAD and 304 send none).
    static WireResponse withHeaders(unsigned status, unsigned version, bool keepAlive,
                                    std::string_view headerLines,
                                    std::optional<std::size_t> contentLength,
                                    std::shared_ptr<const std::string> body);

    std::size_t size() const { return text.size() + (sharedBody ? sharedBody->size() : 0); }
};

}  // namespace roulette::server
