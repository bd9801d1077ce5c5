#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roulette {

// The characters a field accepts, written as in Flash: ranges "a-z", single characters,
// "^" to switch to excluding what follows ("^ " forbids the space; "a-z^q" all of a-z but q),
// "\\" to escape "-", "^" or "\\". An empty set accepts everything.
class RestrictSet {
  public:
    RestrictSet() = default;
    explicit RestrictSet(std::string_view pattern);

    bool allows(char32_t codePoint) const;
    // Keeps the code points of utf8 that are allowed, in order.
    std::string filter(std::string_view utf8) const;
    const std::string& pattern() const { return pattern_; }
    bool acceptsAll() const { return rules_.empty(); }

  private:
    struct Rule {
        char32_t first;
        char32_t last;
        bool include;
    };

    std::string pattern_;
    std::vector<Rule> rules_;
    bool startsWithExclusion_ = false;
};

}  // namespace roulette
