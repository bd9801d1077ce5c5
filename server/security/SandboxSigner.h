#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace roulette::server {

class PurchaseVerifier;

// Plays the store's signing on a sandbox setup: RSASSA-PKCS1-v1_5 with SHA-256 under an RSA
// private key (PEM, 2048 bits or more) read from a file that only its owner may read.
class SandboxSigner {
  public:
    // Throws std::invalid_argument when the file cannot be read, is open to its group or to
    // others, or holds no such key; the message never holds the file's contents.
    explicit SandboxSigner(const std::string& keyFile);
    ~SandboxSigner();
    SandboxSigner(const SandboxSigner&) = delete;
    SandboxSigner& operator=(const SandboxSigner&) = delete;

    // base64 DER SubjectPublicKeyInfo, as --store-key takes it.
    std::string publicKeyBase64() const;
    std::string signBase64(std::string_view text) const;
    // Whether the verifier accepts what this key signs.
    bool pairsWith(const PurchaseVerifier& verifier) const;

  private:
    struct KeyFree {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyFree> key_;
};

}  // namespace roulette::server
