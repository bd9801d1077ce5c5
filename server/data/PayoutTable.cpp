/*
 * Flattens the slot catalogue into rows that settlement joins with the stakes to compute wins in
 * SQL.
 */
#include "server/data/PayoutTable.h"

#include "table/SlotCatalogue.h"

namespace roulette::server {

namespace {

// A slot covering two numbers yields two rows with the same multiplier.
void insertSlots(Connection& connection, const std::vector<BetSlot>& slots) {
    for (const BetSlot& slot : slots) {
        for (unsigned number : slot.numbers) {
            connection
                .prepare("INSERT INTO payouts (number, slot_key, multiplier) VALUES (?, ?, ?)")
                .bind(static_cast<std::int64_t>(number), slot.key,
                      static_cast<std::int64_t>(slot.multiplier))
                .run();
        }
    }
}

}  // namespace

void PayoutTable::install(Connection& connection) {
    if (connection.dialect() == Dialect::Postgres) {
        // Servers starting at once rewrite it one after the other; settlements still read it.
        connection.run("LOCK TABLE payouts IN SHARE ROW EXCLUSIVE MODE");
    }
    // Old rows must go first: settlement sums stake times multiplier over the matching rows, so a
    // leftover duplicate would pay a slot twice.
    connection.run("DELETE FROM payouts");
    insertSlots(connection, SlotCatalogue::wireSlots());
    insertSlots(connection, SlotCatalogue::boardOnlySlots());
}

}  // namespace roulette::server
