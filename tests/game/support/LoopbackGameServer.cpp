/*
 * Runs a TestServer inside the test process and gives the client's tests its address, its clock
 * and its books. Time is kept as a start point plus the elapsed time the test reports, and
 * startNextGameAt moves that start point. Balances and ledger sums are queried through a
 * LedgerAudit opened for each call, not asked of the server over HTTP.
 */
#include "game/support/LoopbackGameServer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "server/support/LedgerAudit.h"
#include "server/support/TestServer.h"

namespace roulette::test {

using server::test::LedgerAudit;
using server::test::TestServer;

namespace {

// The names are the test's own; anything else is refused rather than put into the query.
const std::string& plainName(const std::string& userName) {
    // The empty name needs its own check because all_of is true for an empty range. The cast is
    // needed because isalnum is undefined for negative char values.
    bool plain = !userName.empty() && std::all_of(userName.begin(), userName.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
    if (!plain) {
        throw std::invalid_argument("not a plain user name: " + userName);
    }
    return userName;
}

}  // namespace

// startMs_ is read from the server's clock, so server_ has to stay declared before it.
LoopbackGameServer::LoopbackGameServer()
    : server_(std::make_unique<TestServer>()), startMs_(server_->clock().nowMillis()) {
}

// Defined here because the header only declares TestServer, and unique_ptr needs the complete type
// to delete it.
LoopbackGameServer::~LoopbackGameServer() = default;

std::string LoopbackGameServer::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(server_->port()) + "/";
}

void LoopbackGameServer::startNextGameAt(double secondsLeft) {
    server_->moveTo(server_->currentGame() + 1, secondsLeft);
    startMs_ = server_->clock().nowMillis();
}

void LoopbackGameServer::setElapsed(double elapsedMs) {
    // Counts from the start point, not from the last call: 1500 and then 2000 leave the clock 2000
    // ms after the start.
    server_->clock().set(startMs_ + std::llround(elapsedMs));
}

std::int64_t LoopbackGameServer::currentGame() const {
    return server_->currentGame();
}

void LoopbackGameServer::registerPlayer(const std::string& userName, const std::string& password) {
    server_->registerAndLogin(userName, password);
}

std::int64_t LoopbackGameServer::balanceOf(const std::string& userName) const {
    LedgerAudit audit(server_->location());
    return audit.scalar("SELECT balance FROM players WHERE user_name = '" + plainName(userName) +
                        "'");
}

std::int64_t LoopbackGameServer::ledgerSumOf(const std::string& userName) const {
    LedgerAudit audit(server_->location());
    return audit.scalar(
        "SELECT COALESCE(SUM(l.amount), 0) FROM ledger l JOIN players p ON p.uid = l.uid "
        "WHERE p.user_name = '" +
        plainName(userName) + "'");
}

std::vector<std::string> LoopbackGameServer::auditProblems() const {
    return LedgerAudit(server_->location()).problems();
}

}  // namespace roulette::test
