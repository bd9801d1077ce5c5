#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

// What the fair draw makes of one game, in the form the replies carry it.
struct GameDraw {
    std::int64_t gameId = 0;
    std::string seedHex;
    std::string seedHashHex;
    unsigned number = 0;
};

}  // namespace roulette::server
