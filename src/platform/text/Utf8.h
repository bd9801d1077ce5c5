#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace roulette {

// Byte-level helpers for UTF-8 text. Broken sequences count one code point per byte.
class Utf8 {
  public:
    static std::vector<char32_t> decode(std::string_view text);
    static std::string encode(char32_t codePoint);
    static std::string encode(const std::vector<char32_t>& codePoints);
    static std::size_t length(std::string_view text);  // in code points
    // Byte offset of the code point with the given index (length at or past the end).
    static std::size_t offsetOf(std::string_view text, std::size_t codePointIndex);
    static std::string upper(std::string_view text);  // ASCII letters only
};

}  // namespace roulette
