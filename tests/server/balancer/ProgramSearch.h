#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace roulette::server::test {

// The first executable of that name on PATH, then in /usr/sbin and /sbin, where Debian puts
// nginx; nothing when there is none.
std::optional<std::filesystem::path> findProgram(std::string_view name);

}  // namespace roulette::server::test
