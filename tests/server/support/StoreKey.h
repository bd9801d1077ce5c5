#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct evp_pkey_st;

namespace roulette::server::test {

// An RSA-2048 key pair made for one test, playing the store's signing key.
class StoreKey {
  public:
    StoreKey();
    ~StoreKey();

    std::string publicKeyBase64() const;
    std::string signBase64(const std::string& text) const;
    // The private key as PEM in a new file of that mode, as --sandbox-store-key takes it.
    void writePrivatePem(const std::filesystem::path& path, std::filesystem::perms mode) const;

  private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, Free> key_;
};

}  // namespace roulette::server::test
