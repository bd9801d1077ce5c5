#pragma once

#include <cstdint>
#include <string>

namespace roulette::server {

struct SessionOwner {
    std::int64_t uid = 0;
    std::string pid;
    std::string userName;
    std::string tokenHash;  // of the session the request came with
};

}  // namespace roulette::server
