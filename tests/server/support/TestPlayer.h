#pragma once

#include <string>

namespace roulette::server::test {

struct TestPlayer {
    std::string userName;
    std::string password;
    std::string pid;
    std::string cookie;  // "roulette_session=..." as the Cookie header carries it
};

}  // namespace roulette::server::test
