/*
 * Remembers the answer to each numbered request, so that a repeat can be given the first answer
 * instead of being carried out again. A caller claims the id, does the work and records the reply
 * with answer(); when the claim fails, find() gives what was stored.
 */
#include "server/data/RequestReplyTable.h"

namespace roulette::server {

bool RequestReplyTable::claim(Connection& connection, std::int64_t uid, std::string_view requestId,
                              std::string_view endpoint, std::int64_t now) {
    connection
        .prepare(
            "INSERT INTO request_replies (uid, request_id, endpoint, reply, created_at) "
            "VALUES (?, ?, ?, '', ?) ON CONFLICT DO NOTHING")
        .bind(uid, requestId, endpoint, now)
        .run();
    // The insert itself is the test, so two requests with the same id cannot both succeed.
    return connection.changes() == 1;
}

void RequestReplyTable::answer(Connection& connection, std::int64_t uid, std::string_view requestId,
                               std::string_view reply) {
    connection.prepare("UPDATE request_replies SET reply = ? WHERE uid = ? AND request_id = ?")
        .bind(reply, uid, requestId)
        .run();
}

std::optional<RequestReplyTable::Stored> RequestReplyTable::find(Connection& connection,
                                                                 std::int64_t uid,
                                                                 std::string_view requestId) {
    Statement query = connection.prepare(
        "SELECT endpoint, reply FROM request_replies WHERE uid = ? AND request_id = ?");
    query.bind(uid, requestId);
    if (!query.step()) {
        return std::nullopt;
    }
    // The endpoint comes back with the reply, so a caller can tell when an id was first used for
    // another endpoint.
    return Stored{query.text(0), query.text(1)};
}

// Once its row is deleted, an id counts as new and can be claimed again.
void RequestReplyTable::forgetBefore(Connection& connection, std::int64_t before) {
    connection.prepare("DELETE FROM request_replies WHERE created_at < ?").bind(before).run();
}

}  // namespace roulette::server
