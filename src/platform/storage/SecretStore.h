#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/LocalStore.h"
#include "platform/storage/SecretKeySource.h"

namespace roulette {

// Values encrypted one by one (libsodium secretbox, a fresh nonce each) under a key from
// loadOrCreateSecretKey (DATA_DIR/secret.key, readable by the owner only, on the desktop), and
// stored in a local store. A value that does not decrypt reads as absent.
class SecretStore {
  public:
    explicit SecretStore(const std::filesystem::path& dataDir,
                         const std::string& storeName = "secrets");
    ~SecretStore();

    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    std::optional<std::string> get(const std::string& key) const;
    // False if no key could be had, so nothing can be kept.
    bool set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    void clear();
    bool flush();

  private:
    SecretKeyBytes key_{};
    bool hasKey_ = false;
    LocalStore values_;
};

}  // namespace roulette
