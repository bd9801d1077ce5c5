#include "server/service/StoreService.h"

#include <array>

#include "server/core/Refusal.h"
#include "server/data/Ledger.h"
#include "server/data/PurchaseTable.h"
#include "server/rules/ChipPackage.h"
#include "server/rules/DateText.h"
#include "server/rules/WholeNumber.h"
#include "server/service/NumberedRequest.h"

namespace roulette::server {

namespace {

constexpr std::array<const char*, 6> kSignedFields{
    "orderId", "itemid", "itemType", "purchaseTime", "purchaseToken", "developerPayload"};
// Play's order ids and tokens are a few hundred bytes at most.
constexpr std::size_t kMaxSignedFieldBytes = 1024;

}  // namespace

StoreService::StoreService(Database& database, const Clock& clock, const PurchaseVerifier& verifier,
                           const SandboxSigner* signer)
    : database_(database), clock_(clock), verifier_(verifier), signer_(signer) {
}

std::string StoreService::signedText(const Form& form) {
    std::string text;
    for (const char* field : kSignedFields) {
        const std::string& value = form.required(field);
        if (value.find('\n') != std::string::npos || value.size() > kMaxSignedFieldBytes) {
            throw Refusal("The purchase data is not valid.");
        }
        if (field != kSignedFields.front()) {
            text += '\n';
        }
        text += value;
    }
    return text;
}

std::string StoreService::checkedText(const Form& form) {
    std::string text = signedText(form);
    if (form.required("orderId").empty() || !WholeNumber::parse(form.required("purchaseTime"))) {
        throw Refusal("The purchase data is not valid.");
    }
    if (ChipPackage::find(form.required("itemid")) == nullptr) {
        throw Refusal("This package is not sold here.");
    }
    return text;
}

Reply StoreService::sandboxSign(const SessionOwner&, const Form& form) {
    if (signer_ == nullptr) {
        throw Refusal("Purchases are not signed on this server.");
    }
    Reply reply = Reply::ok("The purchase has been signed.");
    reply.body["signature"] = signer_->signBase64(checkedText(form));
    return reply;
}

Reply StoreService::purchase(const SessionOwner& owner, const Form& form) {
    if (!verifier_.hasKey()) {
        throw Refusal("Purchases are not available on this server.");
    }
    NumberedRequest numbered(owner, form, Ledger::kPurchase);
    std::string text = checkedText(form);
    const std::string& orderId = form.required("orderId");
    const ChipPackage* package = ChipPackage::find(form.required("itemid"));
    if (form.required("status") != "success") {
        throw Refusal("The purchase was not completed.");
    }
    if (!verifier_.verify(text, form.required("signature"))) {
        throw Refusal("The purchase could not be verified.");
    }
    return database_.write([&](Connection& connection) {
        std::int64_t now = clock_.nowMillis();
        return numbered.applyOnce(connection, now, [&] {
            Purchase record{orderId,
                            owner.uid,
                            package->itemId,
                            package->title,
                            package->price,
                            package->chips,
                            form.required("purchaseTime"),
                            form.required("purchaseToken"),
                            now};
            if (!PurchaseTable::insert(connection, record)) {
                throw Refusal("This order has been credited already.");
            }
            std::int64_t balance = Ledger::post(connection, owner.uid, Ledger::kPurchase,
                                                package->chips, Ledger::kHouse, orderId, now);
            Reply reply = Reply::ok(std::to_string(package->chips) +
                                    " chips have been added to your balance.");
            reply.body["balance"] = balance;
            return reply;
        });
    });
}

Reply StoreService::orderHistory(const SessionOwner& owner, const Form& form) {
    auto day = DateText::dayRange(form.required("rdate"));
    if (!day) {
        throw Refusal("Please choose a valid date.");
    }
    auto purchases = database_.read([&](Connection& connection) {
        return PurchaseTable::between(connection, owner.uid, day->first, day->second);
    });
    // Starts as an array, so a day without purchases gives an empty list and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (const Purchase& purchase : purchases) {
        rows.push_back({{"title", purchase.title},
                        {"orderId", purchase.orderId},
                        {"price", purchase.price},
                        {"date_time", DateText::dateTime(purchase.creditedAt)}});
    }
    return Reply::list(std::move(rows));
}

}  // namespace roulette::server
