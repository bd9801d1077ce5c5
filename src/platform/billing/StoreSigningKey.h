#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace roulette {

// The sandbox store's RSA private key, read from a PEM file. It signs with RSASSA-PKCS1-v1_5
// over SHA-256, as the phone's store does, and answers whether an app's public key (base64 DER
// SubjectPublicKeyInfo) belongs to it.
class StoreSigningKey {
  public:
    // A key that cannot be read, or is not RSA of at least 2048 bits, leaves loaded() false.
    explicit StoreSigningKey(const std::filesystem::path& pemFile);
    ~StoreSigningKey();
    StoreSigningKey(const StoreSigningKey&) = delete;
    StoreSigningKey& operator=(const StoreSigningKey&) = delete;

    bool loaded() const { return key_ != nullptr; }
    // Why the key could not be used, naming the file.
    const std::string& problem() const { return problem_; }

    bool matches(std::string_view publicKeyBase64) const;
    std::string publicKeyBase64() const;
    // Empty when the key is not loaded or signing fails.
    std::string signBase64(std::string_view text) const;

  private:
    struct KeyFree {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyFree> key_;
    std::string problem_;
};

}  // namespace roulette
