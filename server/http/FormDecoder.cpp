/*
 * Turns key=value text into pairs, splitting first and decoding afterwards. That order lets an
 * escaped '&' or '=' stay inside a value instead of cutting it.
 */
#include "server/http/FormDecoder.h"

namespace roulette::server {

namespace {

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

}  // namespace

void FormDecoder::appendFields(std::string_view text, Fields& fields) {
    // For "a=1&b=x%26y&c" the passes add a with "1", b with "x&y" and c with an empty value. Just
    // the first '=' of a pair separates, so "k=1=2" gives k the value "1=2".
    while (!text.empty()) {
        std::size_t end = text.find('&');
        std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::size_t equals = pair.find('=');
        std::string_view key = pair.substr(0, equals);
        if (key.empty()) {
            continue;
        }
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        fields.emplace_back(decoded(key, true), decoded(value, true));
    }
}

std::string FormDecoder::decoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%4a" this is 4 * 16 + 10 = 74, the letter J. The bytes are not checked
                // further, so "%00" puts a zero byte into the string.
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

}  // namespace roulette::server
