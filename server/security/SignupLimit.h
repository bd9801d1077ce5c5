#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/db/Connection.h"

namespace roulette::server {

// At most perHour new accounts from one address group in any hour, and perDay in any day; 0 lifts
// a limit. The sign-ups are rows in the store, so that every server on it counts the same ones.
class SignupLimit {
  public:
    struct Policy {
        int perHour;
        int perDay;
    };

    explicit SignupLimit(Policy policy) : policy_(policy) {}

    // Milliseconds until the group may sign up again; 0 when it may now.
    std::int64_t waitMillis(Connection& connection, std::string_view group, std::int64_t now) const;
    // Inside the write that makes the account: waits for any other server counting the same
    // group, so that two sign-ups at once cannot both pass one check.
    void holdGroup(Connection& connection, std::string_view group) const;
    // A sign-up made now; sign-ups older than a day are forgotten.
    void count(Connection& connection, std::string_view group, std::int64_t now) const;

  private:
    std::int64_t waitInWindow(Connection& connection, std::string_view group, std::int64_t now,
                              std::int64_t windowMs, int limit) const;

    Policy policy_;
};

}  // namespace roulette::server
