#pragma once

#include <stdexcept>
#include <string>

namespace roulette::server {

// A request that the server turns down; its text goes to the player as the reply's Msg. Thrown
// inside a transaction it also rolls back everything that the request wrote.
class Refusal : public std::runtime_error {
  public:
    explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace roulette::server
