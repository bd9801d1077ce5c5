/*
 * Looks a key name up in a fixed table by linear search. Matching is exact, so "Enter" is found
 * while "enter" or an empty name gives nullopt.
 */
#include "platform/display/Key.h"

#include <array>
#include <utility>

namespace roulette {

std::optional<Key> keyFromName(std::string_view name) {
    // A new Key needs a row here and a larger array size.
    static constexpr std::array<std::pair<std::string_view, Key>, 12> kNames{{
        {"Enter", Key::Enter},
        {"Escape", Key::Escape},
        {"Backspace", Key::Backspace},
        {"Delete", Key::Delete},
        {"Tab", Key::Tab},
        {"Left", Key::Left},
        {"Right", Key::Right},
        {"LineStart", Key::LineStart},
        {"LineEnd", Key::LineEnd},
        {"Back", Key::Back},
        {"Home", Key::Home},
        {"Menu", Key::Menu},
    }};
    for (const auto& [keyName, key] : kNames) {
        if (keyName == name) {
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace roulette
