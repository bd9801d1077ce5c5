#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/db/Connection.h"

namespace roulette::server {

// The first answer to each request that a player's client numbered, keyed by the player and the
// request id.
class RequestReplyTable {
  public:
    struct Stored {
        std::string endpoint;
        std::string reply;
    };

    // Takes the request id for this endpoint with an empty answer; false when the player sent
    // it before. On PostgreSQL a claim in flight on another server waits for that one's commit.
    static bool claim(Connection& connection, std::int64_t uid, std::string_view requestId,
                      std::string_view endpoint, std::int64_t now);
    static void answer(Connection& connection, std::int64_t uid, std::string_view requestId,
                       std::string_view reply);
    static std::optional<Stored> find(Connection& connection, std::int64_t uid,
                                      std::string_view requestId);
    static void forgetBefore(Connection& connection, std::int64_t before);
};

}  // namespace roulette::server
