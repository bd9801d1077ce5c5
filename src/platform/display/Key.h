/*
 * Names the keys the program tells apart and declares their lookup by text name.
 */
#pragma once

#include <optional>
#include <string_view>

namespace roulette {

enum class Key {
    Enter,
    Escape,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    LineStart,
    LineEnd,
    Back,
    Home,
    Menu,
};

std::optional<Key> keyFromName(std::string_view name);

}  // namespace roulette
