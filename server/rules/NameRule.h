#pragma once

#include <string>
#include <string_view>

namespace roulette::server {

// The registration rules that the client checks too: one ASCII letter, then 4 to 20 letters,
// digits, full stops, apostrophes or characters from U+005F to U+01FF.
class NameRule {
  public:
    static bool isValid(std::string_view utf8);
    // The rule, less the characters that the client's user-name field refuses, and less the
    // controls, format characters and spaces that would let two names look alike.
    static bool isValidUserName(std::string_view utf8);
    static bool isValidMobile(std::string_view text);
    // The spelling that two names share exactly when they differ only in letter case, for every
    // letter a name may hold ("ZoËab" and "zoëab" alike). Malformed UTF-8 folds ASCII only.
    static std::string caseKey(std::string_view utf8);
};

}  // namespace roulette::server
