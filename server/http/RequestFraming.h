#pragma once

#include <boost/beast/http/message.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

namespace roulette::server {

// Where a request ends, read as every proxy in front of this server reads it. A head that some
// of them could frame otherwise (a body length two ways, a transfer coding that is not chunked
// last, a folded line, no single Host) is refused, so that no bytes of one request are ever
// taken for the next.
class RequestFraming {
  public:
    // The length of the head at the start of bytes, through its blank line; nullopt while it
    // has not all come. Searching resumes from where an earlier search stopped (scanned).
    static std::optional<std::size_t> headLength(std::string_view bytes, std::size_t& scanned);
    // 0 when the head frames the request unambiguously; else the status to refuse it with
    // before closing the connection: 501 for a transfer coding this server does not apply,
    // 400 for anything else.
    static unsigned refusal(std::string_view head,
                            const boost::beast::http::request_header<>& request);
};

}  // namespace roulette::server
