/*
 * Finds a cookie by cutting the header at each ';' and each piece at its first '='. The first
 * match wins, and names are compared case-sensitively.
 */
#include "server/http/CookieHeader.h"

namespace roulette::server {

namespace {

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> CookieHeader::value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        std::size_t end = header.find(';');
        std::string_view pair = trimmed(header.substr(0, end));
        // Consuming the piece before testing it ends the loop. For "a=1; b=x=y" and name b, the
        // second pass trims " b=x=y" and returns "x=y".
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == name) {
            return std::string(trimmed(pair.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

}  // namespace roulette::server
