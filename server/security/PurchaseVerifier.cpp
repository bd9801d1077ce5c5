/*
 * Checks that a text was signed with the private half of a configured RSA key. The constructor
 * decodes and vets the public key once, and verify then uses it for each signature. A bad key
 * throws at construction, while a bad signature, or having no key, only makes verify return false.
 */
#include "server/security/PurchaseVerifier.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace roulette::server {

namespace {

constexpr int kMinimumKeyBits = 2048;

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
    if (text.empty()) {
        return std::vector<unsigned char>();
    }
    // Decoded data is shorter than its base64 text, so this size is enough; it is cut to the real
    // length below.
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    // With no end pointer passed, libsodium fails on trailing characters instead of stopping at
    // them.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

// Defined here because the header only forward-declares the key type and so does without OpenSSL.
void PurchaseVerifier::KeyFree::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

PurchaseVerifier::PurchaseVerifier(std::string_view publicKeyBase64) {
    if (publicKeyBase64.empty()) {
        return;
    }
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to start");
    }
    auto der = fromBase64(publicKeyBase64);
    if (!der) {
        throw std::invalid_argument("the store key is not base64");
    }
    // d2i_PUBKEY moves the pointer it is given, so it gets a copy and not the vector's own.
    const unsigned char* cursor = der->data();
    key_.reset(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())));
    if (!key_ || EVP_PKEY_get_base_id(key_.get()) != EVP_PKEY_RSA ||
        EVP_PKEY_get_bits(key_.get()) < kMinimumKeyBits) {
        key_.reset();
        throw std::invalid_argument("the store key is not an RSA public key of 2048 bits or more");
    }
}

PurchaseVerifier::~PurchaseVerifier() = default;

bool PurchaseVerifier::verify(std::string_view text, std::string_view signatureBase64) const {
    if (!key_) {
        return false;
    }
    auto signature = fromBase64(signatureBase64);
    if (!signature || signature->empty()) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // An RSA key uses PKCS#1 v1.5 padding unless told otherwise, so no padding is set.
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1) {
        return false;
    }
    // OpenSSL returns 0 for a mismatch and may return a negative value on errors; only 1 means
    // that the signature matches.
    return EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

}  // namespace roulette::server
