#include "server/core/LogText.h"

#include <cstdint>

namespace roulette::server {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Code points that move or hide text rather than show it: C1 controls, bidirectional controls
// and marks, and the line and paragraph separators.
constexpr CodePointRange kHidden[] = {
    {0x80, 0x9f}, {0x61c, 0x61c}, {0x200e, 0x200f}, {0x2028, 0x202e}, {0x2066, 0x2069},
};

// The lead bytes of each sequence length, and the range its second byte must be in so that the
// sequence is neither overlong, a surrogate nor above U+10FFFF.
struct LeadRange {
    unsigned char firstLead;
    unsigned char lastLead;
    unsigned char secondLow;
    unsigned char secondHigh;
    std::size_t length;
};

constexpr LeadRange kLeads[] = {
    {0xc2, 0xdf, 0x80, 0xbf, 2}, {0xe0, 0xe0, 0xa0, 0xbf, 3}, {0xe1, 0xec, 0x80, 0xbf, 3},
    {0xed, 0xed, 0x80, 0x9f, 3}, {0xee, 0xef, 0x80, 0xbf, 3}, {0xf0, 0xf0, 0x90, 0xbf, 4},
    {0xf1, 0xf3, 0x80, 0xbf, 4}, {0xf4, 0xf4, 0x80, 0x8f, 4},
};

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xbf;
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
std::size_t sequenceLength(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    for (const LeadRange& range : kLeads) {
        if (lead < range.firstLead || lead > range.lastLead) {
            continue;
        }
        if (text.size() < range.length) {
            return 0;
        }
        auto second = static_cast<unsigned char>(text[1]);
        if (second < range.secondLow || second > range.secondHigh) {
            return 0;
        }
        for (std::size_t i = 2; i < range.length; ++i) {
            if (!isContinuation(static_cast<unsigned char>(text[i]))) {
                return 0;
            }
        }
        return range.length;
    }
    return 0;
}

char32_t codePoint(std::string_view sequence) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t value = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3f);
    }
    return value;
}

bool isHidden(char32_t value) {
    for (const CodePointRange& range : kHidden) {
        if (value >= range.first && value <= range.last) {
            return true;
        }
    }
    return false;
}

void appendByteEscape(unsigned char byte, std::string& line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    line += "\\x";
    line += kHex[byte >> 4];
    line += kHex[byte & 0x0f];
}

bool isPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7f && byte != '\\';
}

}  // namespace

void LogText::appendEscaped(std::string_view text, std::string& line) {
    while (!text.empty()) {
        auto byte = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (isPrintableAscii(byte)) {
            line += text[0];
        } else if (byte < 0x80 || (length = sequenceLength(text)) == 0) {
            length = 1;
            appendByteEscape(byte, line);
        } else if (isHidden(codePoint(text.substr(0, length)))) {
            for (char part : text.substr(0, length)) {
                appendByteEscape(static_cast<unsigned char>(part), line);
            }
        } else {
            line += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
}

}  // namespace roulette::server
