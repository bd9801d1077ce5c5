/*
 * Compiles a pattern once into an ordered list of ranges, each marked include or exclude, and then
 * tests every code point of a text against that list.
 */
#include "platform/text/RestrictSet.h"

#include "platform/text/Utf8.h"

namespace roulette {

RestrictSet::RestrictSet(std::string_view pattern) : pattern_(pattern) {
    std::vector<char32_t> cps = Utf8::decode(pattern);
    bool include = true;
    startsWithExclusion_ = !cps.empty() && cps.front() == U'^';
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'^') {
            include = !include;
            continue;
        }
        if (c == U'\\' && i + 1 < cps.size()) {
            c = cps[++i];
        }
        char32_t last = c;
        // A hyphen makes a range only with a character after it, so "a-" gives two single rules,
        // "a" and "-".
        if (i + 2 < cps.size() && cps[i + 1] == U'-') {
            last = cps[i + 2];
            if (last == U'\\' && i + 3 < cps.size()) {
                last = cps[i + 3];
                ++i;
            }
            i += 2;
        }
        rules_.push_back({c, last, include});
    }
}

bool RestrictSet::allows(char32_t cp) const {
    if (rules_.empty()) {
        return true;
    }
    bool allowed = startsWithExclusion_;
    // The last matching rule wins: with "a-z^q", q matches both rules and ends up refused, while b
    // matches only the first.
    for (const Rule& rule : rules_) {
        if (cp >= rule.first && cp <= rule.last) {
            allowed = rule.include;
        }
    }
    return allowed;
}

std::string RestrictSet::filter(std::string_view utf8) const {
    std::string out;
    for (char32_t cp : Utf8::decode(utf8)) {
        if (allows(cp)) {
            out += Utf8::encode(cp);
        }
    }
    return out;
}

}  // namespace roulette
