#pragma once

#include <array>
#include <cstddef>
#include <filesystem>

namespace roulette {

// The key the secret store seals its values under (crypto_secretbox_KEYBYTES).
using SecretKeyBytes = std::array<unsigned char, 32>;

struct SecretKeyOutcome {
    bool hasKey = false;
    // A key was kept but could not be read: what it sealed can never be opened again.
    bool oldKeyLost = false;
};

// Loads the key kept for the data folder into key, or makes and keeps a new one. On the
// desktop it is DATA_DIR/secret.key, open to its owner only (SecretKeyFile.cpp); in the browser
// it is kept wrapped under a key the page cannot export (SecretKeyWeb.cpp). Without a key the
// store keeps nothing.
SecretKeyOutcome loadOrCreateSecretKey(const std::filesystem::path& dataDir, SecretKeyBytes& key);

}  // namespace roulette
