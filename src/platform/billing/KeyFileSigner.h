#pragma once

#include <filesystem>

#include "platform/billing/PurchaseSigner.h"
#include "platform/billing/StoreSigningKey.h"

namespace roulette {

// Signs on the device with the store's private key from a PEM file, as the desktop's
// --sandbox-store-key gives it. It starts only with the app's public key that belongs to it.
class KeyFileSigner : public PurchaseSigner {
  public:
    explicit KeyFileSigner(std::filesystem::path keyFile);

    bool canSign() const override;
    bool acceptsAppKey(const std::string& publicKeyBase64) const override;
    void sign(const PurchaseRecord& purchase, Signed done) override;

  private:
    std::filesystem::path keyFile_;
    StoreSigningKey key_;
};

}  // namespace roulette
