/*
 * Parses decimal text strictly, giving nullopt for anything else.
 */
#include "server/rules/WholeNumber.h"

namespace roulette::server {

std::optional<std::int64_t> WholeNumber::parse(std::string_view text) {
    // Fifteen digits stay far below the limit of int64, so the loop cannot overflow; leading zeros
    // count towards the limit.
    if (text.empty() || text.size() > kMaxDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::int64_t> WholeNumber::parseSigned(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        // A lone "-" leaves empty text and "--5" leaves another sign, so parse refuses both.
        auto magnitude = parse(text.substr(1));
        return magnitude ? std::optional<std::int64_t>(-*magnitude) : std::nullopt;
    }
    return parse(text);
}

}  // namespace roulette::server
