#include "server/db/Transaction.h"

namespace roulette::server {

Transaction::Transaction(Connection& connection, Mode mode) : connection_(connection) {
    connection_.exec(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    if (!open_) {
        return;
    }
    try {
        connection_.exec("ROLLBACK");
    } catch (...) {
        // The connection already rolled back on its own.
    }
}

void Transaction::commit() {
    connection_.exec("COMMIT");
    open_ = false;
}

}  // namespace roulette::server
