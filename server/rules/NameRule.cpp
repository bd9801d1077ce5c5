/*
 * Decides which names and mobile numbers are accepted, and makes the key under which names that
 * differ only in case are equal. Names are decoded from UTF-8 to code points first, so lengths and
 * ranges count characters, not bytes; caseKey folds each one and encodes it again. The user name
 * rule is the general name rule with further refusals on top.
 */
#include "server/rules/NameRule.h"

#include <locale.h>
#include <unicode/uchar.h>
#include <wctype.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace roulette::server {

namespace {

// Of these, only the backtick and { | } ~ get past isValid, as they lie above 0x5F; the others are
// already refused by isFollowing.
constexpr std::string_view kRefusedInUserName = " !@#$%&*|/?(){}[],<>~`+";

bool isAsciiLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isFollowing(char32_t c) {
    // The range starts at "_" and takes in a few controls and the no-break space along with the
    // accented Latin letters; isValidUserName sifts those out through isInvisible. A space or a
    // hyphen is not accepted.
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '\'' ||
           (c >= 0x5F && c <= 0x1FF);
}

// Characters that show as nothing, or as an ordinary space, beside the letters of a name, so that
// two names would read alike: controls, format characters (soft hyphen, joiners, direction
// marks), line and paragraph separators, and every space but U+0020.
bool isInvisible(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            return c != U' ';
        default:
            return false;
    }
}

// Strict UTF-8: no overlong forms, no surrogates; nullopt on any malformed byte.
std::optional<std::vector<char32_t>> decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means
        // 4. A stray continuation byte or 0xF8 and above gives 0.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return std::nullopt;
        }
        // The shift leaves the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes. For C3 A9
        // that gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 0x2) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length: C0 AF decodes to
        // 0x2F, below 0x80, and is refused as overlong.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

locale_t unicodeCtype() {
    // Made once and kept for the life of the process. Naming the locale keeps keys the same
    // whatever locale the process runs in; a failed creation is not retried, so each later call
    // throws too.
    static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (ctype == locale_t{}) {
        throw std::runtime_error("the C.UTF-8 locale is missing: names cannot be compared");
    }
    return ctype;
}

// Lower case of the upper case, so that letters with one case mapping only (long s) meet too.
char32_t foldCase(char32_t c) {
    locale_t ctype = unicodeCtype();
    auto wide = static_cast<wint_t>(c);
    // U+017F goes to "S" and then to "s", where lower case alone would leave it as it is.
    return static_cast<char32_t>(towlower_l(towupper_l(wide, ctype), ctype));
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string NameRule::caseKey(std::string_view utf8) {
    std::string key;
    auto chars = decode(utf8);
    // Malformed text still gets a key: ASCII letters are lowered and other bytes kept. It stays
    // malformed, so it cannot equal the key of a well-formed name.
    if (!chars) {
        for (char c : utf8) {
            key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return key;
    }
    for (char32_t c : *chars) {
        appendUtf8(key, foldCase(c));
    }
    return key;
}

bool NameRule::isValid(std::string_view utf8) {
    auto chars = decode(utf8);
    // The size test comes before front(), which needs a non-empty vector. 21 characters may be 41
    // bytes: one ASCII letter and 20 of two bytes.
    if (!chars || chars->size() < 5 || chars->size() > 21 || !isAsciiLetter(chars->front())) {
        return false;
    }
    for (std::size_t i = 1; i < chars->size(); ++i) {
        if (!isFollowing((*chars)[i])) {
            return false;
        }
    }
    return true;
}

bool NameRule::isValidUserName(std::string_view utf8) {
    if (!isValid(utf8) || utf8.find_first_of(kRefusedInUserName) != std::string_view::npos) {
        return false;
    }
    // isValid has already decoded this text, so the result holds a value and can be used without a
    // test.
    auto chars = decode(utf8);
    return std::none_of(chars->begin(), chars->end(), isInvisible);
}

bool NameRule::isValidMobile(std::string_view text) {
    // Exactly ten ASCII digits: a "+", a space or a dash is refused, a leading zero is not.
    return text.size() == 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace roulette::server
