#pragma once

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

  private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, Free> key_;
};

}  // namespace roulette::server::test
