#include "server/service/NumberedRequest.h"

#include <stdexcept>

#include "server/core/Refusal.h"
#include "server/data/RequestReplyTable.h"
#include "server/rules/RequestId.h"

namespace roulette::server {

NumberedRequest::NumberedRequest(const SessionOwner& owner, const Form& form,
                                 std::string_view endpoint)
    : uid_(owner.uid), requestId_(RequestId::of(form)), endpoint_(endpoint) {
}

// Old answers go here, a few rows at a time through the index on their time, rather than in a
// sweep of their own.
bool NumberedRequest::claim(Connection& connection, std::int64_t now) const {
    RequestReplyTable::forgetBefore(connection, now - kKeptMs);
    return RequestReplyTable::claim(connection, uid_, *requestId_, endpoint_, now);
}

Reply NumberedRequest::firstAnswer(Connection& connection) const {
    auto stored = RequestReplyTable::find(connection, uid_, *requestId_);
    if (!stored) {
        throw std::runtime_error("a request id's first answer went missing");
    }
    if (stored->endpoint != endpoint_) {
        throw Refusal("This request id was sent with another request.");
    }
    return Reply{nlohmann::json::parse(stored->reply), {}, {}};
}

void NumberedRequest::keep(Connection& connection, const Reply& reply) const {
    RequestReplyTable::answer(
        connection, uid_, *requestId_,
        reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace roulette::server
