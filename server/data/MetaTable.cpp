/*
 * Keeps shared settings as key and value rows, where the first value stored for a key stays.
 */
#include "server/data/MetaTable.h"

namespace roulette::server {

std::optional<std::string> MetaTable::get(Connection& connection, std::string_view key) {
    Statement query = connection.prepare("SELECT value FROM meta WHERE key = ?");
    query.bind(key);
    if (!query.step()) {
        return std::nullopt;
    }
    return query.text(0);
}

std::string MetaTable::getOrPut(Connection& connection, std::string_view key,
                                std::string_view value) {
    // Inserting before reading lets the database decide between servers starting together: the
    // loser's insert does nothing, and it reads the winner's value.
    connection.prepare("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT DO NOTHING")
        .bind(key, value)
        .run();
    return get(connection, key).value_or(std::string(value));
}

}  // namespace roulette::server
