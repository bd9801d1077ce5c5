/*
 * Converts between UTF-8 bytes and code points and measures text in code points. The decoding,
 * counting and offset functions all step with sequenceLength and move one byte on when it returns
 * 0. That shared step is what keeps an index into decoded text in line with the byte offsets, so a
 * change to it must hold for all three.
 */
#include "platform/text/Utf8.h"

namespace roulette {

namespace {

// Length of the well-formed sequence starting at text[i], or 0 when it is broken.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    // Bytes 0x80 to 0xC1 give 0: they are continuation bytes, or the leads C0 and C1, which could
    // only start overlong forms.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                         : lead >= 0xE0                ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A continuation byte carries 10 in its top two bits.
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Joins the payload bits of a sequence; length must be a nonzero result of sequenceLength for the
// same place, since nothing is checked here. E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
char32_t decodeAt(std::string_view text, std::size_t i, std::size_t length) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    switch (length) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
                   (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

}  // namespace

std::vector<char32_t> Utf8::decode(std::string_view text) {
    std::vector<char32_t> codePoints;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            // A broken byte becomes the code point of the same value, so a stray 0x80 turns into
            // U+0080 and encode writes it back as two bytes, C2 80.
            codePoints.push_back(static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            codePoints.push_back(decodeAt(text, i, length));
            i += length;
        }
    }
    return codePoints;
}

std::string Utf8::encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string Utf8::encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t cp : codePoints) {
        out += encode(cp);
    }
    return out;
}

std::size_t Utf8::length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        std::size_t length = sequenceLength(text, i);
        i += length == 0 ? 1 : length;
    }
    return count;
}

// Walks from the start, so the cost grows with the index. In the bytes 61 C3 A9 62, index 2 gives
// offset 3, because the second code point takes two bytes.
std::size_t Utf8::offsetOf(std::string_view text, std::size_t codePointIndex) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < codePointIndex && i < text.size(); ++n) {
        std::size_t length = sequenceLength(text, i);
        i += length == 0 ? 1 : length;
    }
    return i;
}

std::string Utf8::upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes of multi-byte sequences lie outside a to z, so they pass unchanged and the text
        // keeps its byte length.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace roulette
