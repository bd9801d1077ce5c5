#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace roulette::server {

// Checks the store's signatures: RSASSA-PKCS1-v1_5 with SHA-256 under the store's public key
// (base64 DER SubjectPublicKeyInfo, RSA of at least 2048 bits), signature in base64.
class PurchaseVerifier {
  public:
    // An empty key gives a verifier that accepts nothing. A malformed key throws
    // std::invalid_argument.
    explicit PurchaseVerifier(std::string_view publicKeyBase64);
    ~PurchaseVerifier();

    bool hasKey() const { return key_ != nullptr; }
    bool verify(std::string_view text, std::string_view signatureBase64) const;

  private:
    struct KeyFree {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyFree> key_;
};

}  // namespace roulette::server
