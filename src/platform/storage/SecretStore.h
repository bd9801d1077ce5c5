#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/LocalStore.h"

namespace roulette {

// Values encrypted one by one (libsodium secretbox, a fresh nonce each) under a key kept in
// DATA_DIR/secret.key, readable by the owner only, and stored in a local store. A value that
// does not decrypt reads as absent.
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
    bool loadKey(const std::filesystem::path& keyPath);
    bool createKey(const std::filesystem::path& keyPath);

    static constexpr std::size_t kKeyBytes = 32;  // crypto_secretbox_KEYBYTES

    std::array<unsigned char, kKeyBytes> key_{};
    bool hasKey_ = false;
    LocalStore values_;
};

}  // namespace roulette
