#include "server/service/BankService.h"

#include <map>

#include "server/core/Refusal.h"
#include "server/data/Ledger.h"
#include "server/data/PlayerTable.h"
#include "server/rules/DateText.h"
#include "server/rules/WholeNumber.h"
#include "server/service/NumberedRequest.h"

namespace roulette::server {

namespace {

// Ledger kinds and the labels the report shows for them. A kind without an entry here is shown
// under its own name, see transactionType.
const std::map<std::string, std::string, std::less<>> kTransactionTypes{
    {std::string(Ledger::kSignup), "Sign-up bonus"},
    {std::string(Ledger::kBet), "Bet"},
    {std::string(Ledger::kWin), "Win"},
    {std::string(Ledger::kTransfer), "Transfer"},
    {std::string(Ledger::kPurchase), "Purchase"},
};

// Appends text as a quoted, escaped JSON string. With the replace handler, invalid UTF-8 becomes a
// replacement character; the default handler would throw and lose the whole report.
void appendText(std::string& json, const std::string& text) {
    json += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One row of the report as JSON, its keys in the order a JSON object would list them.
void appendRow(std::string& json, const LedgerEntry& entry, const std::string& playerId,
               const std::string& type) {
    // The sign of the amount decides the direction. An entry of -50 is written as amount 50, type
    // Debit, from the player to the counterparty; +50 swaps the two sides and says Credit.
    bool credit = entry.amount > 0;
    json += "{\"amount\":";
    json += std::to_string(credit ? entry.amount : -entry.amount);
    json += ",\"bal\":";
    json += std::to_string(entry.balanceAfter);
    json += ",\"date\":";
    appendText(json, DateText::dateTime(entry.createdAt));
    json += ",\"from\":";
    appendText(json, credit ? entry.counterparty : playerId);
    json += ",\"to\":";
    appendText(json, credit ? playerId : entry.counterparty);
    json += ",\"trn_type\":";
    appendText(json, type);
    json += credit ? ",\"type\":\"Credit\"}" : ",\"type\":\"Debit\"}";
}

std::string transactionType(const std::string& kind) {
    auto found = kTransactionTypes.find(kind);
    return found == kTransactionTypes.end() ? kind : found->second;
}

}  // namespace

BankService::BankService(Database& database, const Clock& clock)
    : database_(database), clock_(clock) {
}

Reply BankService::transfer(const SessionOwner& owner, const Form& form) {
    NumberedRequest numbered(owner, form, Ledger::kTransfer);
    const std::string& receiver = form.required("receiver");
    const std::string& pointsText = form.required("points");
    if (receiver.empty()) {
        throw Refusal("Please enter valid player id.");
    }
    auto points = WholeNumber::parse(pointsText);
    if (!points) {
        throw Refusal("Please enter a valid number of chips.");
    }
    if (*points == 0) {
        throw Refusal("Transfer point shouldn't be zero");
    }
    if (receiver == owner.pid) {
        throw Refusal("You cannot transfer chips to yourself.");
    }
    return database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        return numbered.applyOnce(connection, now, [&] {
            auto recipient = PlayerTable::byPid(connection, receiver);
            if (!recipient) {
                throw Refusal("There is no player with the id " + receiver.substr(0, 24) + ".");
            }
            std::int64_t balance = Ledger::post(connection, owner.uid, Ledger::kTransfer, -*points,
                                                recipient->pid, "", now);
            Ledger::post(connection, recipient->uid, Ledger::kTransfer, *points, owner.pid, "",
                         now);
            Reply reply = Reply::ok(std::to_string(*points) + " chips have been transferred to " +
                                    recipient->pid + ".");
            reply.body["balance"] = balance;
            return reply;
        });
    });
}

Reply BankService::balanceReport(const SessionOwner& owner, const Form& form) {
    auto day = DateText::dayRange(form.required("rdate"));
    if (!day) {
        throw Refusal("Please choose a valid date.");
    }
    // Only the query runs inside the read; the rendering below works on the returned entries after
    // it has ended.
    auto entries = database_.read([&](Connection& connection) {
        return Ledger::between(connection, owner.uid, day->first, day->second);
    });
    // A day may hold thousands of rows: rendered straight to text, not built as a tree.
    Reply reply = Reply::list(nlohmann::json::array());
    // About 140 bytes a row is an estimate that saves reallocations; longer rows still fit, as the
    // string grows.
    reply.rawMembers.reserve(entries.size() * 140);
    for (const LedgerEntry& entry : entries) {
        if (!reply.rawMembers.empty()) {
            reply.rawMembers += ',';
        }
        appendRow(reply.rawMembers, entry, owner.pid, transactionType(entry.kind));
    }
    return reply;
}

}  // namespace roulette::server
