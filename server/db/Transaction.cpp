#include "server/db/Transaction.h"

namespace roulette::server {

Transaction::Transaction(Connection& connection, Mode mode) : connection_(connection) {
    connection_.begin(mode);
}

Transaction::~Transaction() {
    if (!open_) {
        return;
    }
    try {
        if (connection_.inTransaction()) {
            connection_.run("ROLLBACK");
        }
    } catch (...) {
        // Nothing was committed; the connection ends the transaction when it is next used.
    }
}

void Transaction::commit() {
    connection_.run("COMMIT");
    open_ = false;
}

}  // namespace roulette::server
