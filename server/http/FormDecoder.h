#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace roulette::server {

// application/x-www-form-urlencoded text, as sent in a request body or query string.
class FormDecoder {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Appends every key=value pair in order, repeats included, so that the Form can refuse
    // them. Empty pairs and pairs with an empty key are skipped.
    static void appendFields(std::string_view text, Fields& fields);
    // %XX escapes decoded; a '%' not followed by two hex digits stays as it is.
    static std::string decoded(std::string_view text, bool plusIsSpace);
};

}  // namespace roulette::server
