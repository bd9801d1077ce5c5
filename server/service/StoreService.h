#pragma once

#include <string>

#include "server/core/Clock.h"
#include "server/core/Form.h"
#include "server/core/Reply.h"
#include "server/data/SessionOwner.h"
#include "server/db/Database.h"
#include "server/security/PurchaseVerifier.h"
#include "server/security/SandboxSigner.h"

namespace roulette::server {

// Store purchases: the signed report that credits a package, and the order history of a day.
// With a sandbox signer it also signs purchases as the store would.
class StoreService {
  public:
    StoreService(Database& database, const Clock& clock, const PurchaseVerifier& verifier,
                 const SandboxSigner* signer = nullptr);

    Reply purchase(const SessionOwner& owner, const Form& form);
    Reply orderHistory(const SessionOwner& owner, const Form& form);
    bool signsPurchases() const { return signer_ != nullptr; }
    Reply sandboxSign(const SessionOwner& owner, const Form& form);

    // The text that the store signs: orderId, itemid, itemType, purchaseTime, purchaseToken and
    // developerPayload, joined by single line feeds. Refuses values that hold a line feed.
    static std::string signedText(const Form& form);

  private:
    // The signed text of a purchase of a package sold here, its fields checked.
    static std::string checkedText(const Form& form);

    Database& database_;
    const Clock& clock_;
    const PurchaseVerifier& verifier_;
    const SandboxSigner* signer_;
};

}  // namespace roulette::server
