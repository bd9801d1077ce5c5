#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

struct SessionOwner {
    std::int64_t uid = 0;
    std::string pid;
    std::string userName;
};

}  // namespace roulette::server
