/*
 * Signs purchases with a private key that is read once, at construction; if loading fails the
 * object still works, but canSign() and acceptsAppKey() answer false.
 */
#include "platform/billing/KeyFileSigner.h"

#include <iostream>

#include "platform/billing/SandboxBillingService.h"

namespace roulette {

// key_ is built from the member keyFile_ because the parameter has already been moved from, so
// keyFile_ must stay declared ahead of key_.
KeyFileSigner::KeyFileSigner(std::filesystem::path keyFile)
    : keyFile_(std::move(keyFile)), key_(keyFile_) {
    if (!key_.loaded()) {
        std::cerr << "sandbox store: " << key_.problem() << '\n';
    }
}

bool KeyFileSigner::canSign() const {
    return key_.loaded();
}

bool KeyFileSigner::acceptsAppKey(const std::string& publicKeyBase64) const {
    if (!key_.loaded()) {
        std::cerr << "sandbox store: not started: " << key_.problem() << '\n';
        return false;
    }
    if (!key_.matches(publicKeyBase64)) {
        std::cerr << "sandbox store: the app's store key does not belong to the private key in "
                  << keyFile_.string() << '\n';
        return false;
    }
    return true;
}

void KeyFileSigner::sign(const PurchaseRecord& purchase, Signed done) {
    // A failed signing comes back as an empty text, which done already takes as unsigned. done
    // runs before sign() returns.
    done(key_.signBase64(SandboxBillingService::signedText(purchase)));
}

// The desktop's sandbox store signs with the key file its setup names; the service itself
// builds without OpenSSL.
SandboxBillingService::SandboxBillingService(Stage& stage, UiQueue& queue, Setup setup)
    : SandboxBillingService(stage, queue, setup, std::make_unique<KeyFileSigner>(setup.keyFile)) {
}

}  // namespace roulette
