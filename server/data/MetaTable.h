#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/db/Connection.h"

namespace roulette::server {

// Settings that every server process on the file must share: the draw secret, the game timing.
class MetaTable {
  public:
    static std::optional<std::string> get(Connection& connection, std::string_view key);
    // Stores the value unless the key already has one; returns the value that the key holds.
    static std::string getOrPut(Connection& connection, std::string_view key,
                                std::string_view value);
};

}  // namespace roulette::server
