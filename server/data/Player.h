#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

struct Player {
    std::int64_t uid = 0;
    std::string pid;  // the player id that requests name the player by
    std::string userName;
    std::string passwordHash;
    std::string mobile;
    std::int64_t balance = 0;
};

}  // namespace roulette::server
