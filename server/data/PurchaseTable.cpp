/*
 * Records store orders and lists those of one player over a span of time. Both functions are
 * stateless and work on the caller's connection, so they take part in whatever transaction it has
 * open.
 */
#include "server/data/PurchaseTable.h"

namespace roulette::server {

bool PurchaseTable::insert(Connection& connection, const Purchase& purchase) {
    connection
        .prepare(
            "INSERT INTO purchases (order_id, uid, item_id, title, price, chips, purchase_time, "
            "purchase_token, credited_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT DO NOTHING")
        .bind(purchase.orderId, purchase.uid, purchase.itemId, purchase.title, purchase.price,
              purchase.chips, purchase.purchaseTime, purchase.purchaseToken, purchase.creditedAt)
        .run();
    // A duplicate is skipped without an error and changes 0 rows, so the count separates a new
    // order (1) from a known one (0). It must be read before another statement runs on this
    // connection.
    return connection.changes() == 1;
}

// The span is half open: with from 100 and to 200, an order credited at 200 belongs to the next
// span, so adjoining spans never list it twice.
std::vector<Purchase> PurchaseTable::between(Connection& connection, std::int64_t uid,
                                             std::int64_t from, std::int64_t to) {
    Statement query = connection.prepare(
        "SELECT order_id, uid, item_id, title, price, chips, purchase_time, purchase_token, "
        "credited_at FROM purchases WHERE uid = ? AND credited_at >= ? AND credited_at < ? "
        "ORDER BY credited_at, order_id");
    query.bind(uid, from, to);
    std::vector<Purchase> purchases;
    while (query.step()) {
        purchases.push_back({query.text(0), query.integer(1), query.text(2), query.text(3),
                             query.text(4), query.integer(5), query.text(6), query.text(7),
                             query.integer(8)});
    }
    return purchases;
}

}  // namespace roulette::server
