#pragma once

#include <functional>
#include <string>

#include "platform/billing/BillingService.h"

namespace roulette {

// Signs the sandbox store's purchases over SandboxBillingService::signedText: with the store's
// private key on the desktop, or by the game server's sandbox endpoint where no private key may
// go, as in the browser.
class PurchaseSigner {
  public:
    // Gets the base64 signature, or an empty text when the purchase could not be signed. Runs
    // exactly once, on the UI thread, possibly before sign() returns.
    using Signed = std::function<void(const std::string& signature)>;

    virtual ~PurchaseSigner() = default;

    // False when it can never sign; the store then reports that it is not supported.
    virtual bool canSign() const = 0;
    // Whether the app's public key (base64) verifies what it signs; says why not on stderr.
    virtual bool acceptsAppKey(const std::string& publicKeyBase64) const = 0;
    // The purchase's signature field is ignored.
    virtual void sign(const PurchaseRecord& purchase, Signed done) = 0;
};

}  // namespace roulette
