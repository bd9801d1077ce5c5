/*
 * Strips the server's key once for both readings, so the number and its display text come from the
 * same characters.
 */
#include "game/NumberKey.h"

#include "table/WheelNumbers.h"

namespace roulette {

namespace {

std::string withoutPt(std::string_view key) {
    std::string text;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // At the last character substr() yields just that one, so nothing reads past the end.
        if (key.substr(i, 2) == "pt") {
            ++i;
        } else {
            text += key[i];
        }
    }
    return text;
}

}  // namespace

unsigned NumberKey::read(std::string_view key) {
    return WheelNumbers::numberFromKey(withoutPt(key)).value_or(0);
}

std::string NumberKey::displayText(std::string_view key) {
    std::string text = withoutPt(key);
    return text == "37" ? "00" : text;
}

}  // namespace roulette
