#pragma once

#include <string>
#include <string_view>

namespace roulette {

// The server's number keys ("pt17", "pt37" for 00) read as the game reads them: every "pt"
// deleted, what is left read as a whole number, 0 when it is not one.
class NumberKey {
  public:
    static unsigned read(std::string_view key);
    // The key as a history field shows it: "pt" deleted, "37" shown as "00".
    static std::string displayText(std::string_view key);
};

}  // namespace roulette
