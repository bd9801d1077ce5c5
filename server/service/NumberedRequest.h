#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/core/Form.h"
#include "server/core/Reply.h"
#include "server/data/SessionOwner.h"
#include "server/db/Connection.h"

namespace roulette::server {

// A request that may carry the client's request id. With one, the request is applied once per
// player: its answer is kept in the transaction of what it wrote, so that both or neither are
// kept, and a repeat gets that answer again and applies nothing. A refusal keeps nothing, so a
// repeat of it is judged afresh. Without one, the request is applied as it always was.
class NumberedRequest {
  public:
    // As long as a retry may come: a day, the life of a session.
    static constexpr std::int64_t kKeptMs = 24LL * 3600 * 1000;

    // Refuses a request id of another shape. endpoint names what the id was sent to.
    NumberedRequest(const SessionOwner& owner, const Form& form, std::string_view endpoint);

    // Runs apply() inside the caller's write, unless the id has been answered before. Only the
    // reply's body is kept.
    template <typename Apply>
    Reply applyOnce(Connection& connection, std::int64_t now, Apply&& apply) const {
        if (!requestId_) {
            return apply();
        }
        if (!claim(connection, now)) {
            return firstAnswer(connection);
        }
        Reply reply = apply();
        keep(connection, reply);
        return reply;
    }

  private:
    bool claim(Connection& connection, std::int64_t now) const;
    Reply firstAnswer(Connection& connection) const;
    void keep(Connection& connection, const Reply& reply) const;

    std::int64_t uid_;
    std::optional<std::string> requestId_;
    std::string endpoint_;
};

}  // namespace roulette::server
