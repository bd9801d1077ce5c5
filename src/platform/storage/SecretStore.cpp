/*
 * Seals each value separately and keeps it in a LocalStore as base64 text of the nonce followed by
 * the authenticated ciphertext. The constructor starts libsodium before it asks for the key, and
 * hasKey_ then decides whether get and set do anything. Changes, including the clearing after a
 * lost key, reach the disk only through flush.
 */
#include "platform/storage/SecretStore.h"

#include <sodium.h>

#include <cstring>
#include <iostream>
#include <vector>

namespace roulette {
namespace {

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

std::string toBase64(const std::vector<unsigned char>& bytes) {
    // The encoded length counts a terminating NUL: 3 bytes ask for 5 characters, and the resize
    // below trims the text to 4.
    std::string text(sodium_base64_encoded_len(bytes.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64Variant);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Decoded data is never longer than its text, so text.size() is room enough. With no ignore set
// and no end pointer, a stray character anywhere makes the whole decode fail.
std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
    std::vector<unsigned char> bytes(text.size());
    size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, kBase64Variant) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

SecretStore::SecretStore(const std::filesystem::path& dataDir, const std::string& storeName)
    : values_(dataDir, storeName) {
    static_assert(std::tuple_size_v<SecretKeyBytes> == crypto_secretbox_KEYBYTES);
    // sodium_init returns 1 when it has already run, so only a negative result is a failure and
    // several stores can be made.
    if (sodium_init() < 0) {
        std::cerr << "roulette: libsodium could not start; secrets are not kept\n";
        return;
    }
    SecretKeyOutcome outcome = loadOrCreateSecretKey(dataDir, key_);
    hasKey_ = outcome.hasKey;
    if (outcome.oldKeyLost) {
        values_.clear();
    }
}

SecretStore::~SecretStore() {
    // sodium_memzero is used because a plain memset before destruction may be optimized away.
    sodium_memzero(key_.data(), key_.size());
}

std::optional<std::string> SecretStore::get(const std::string& key) const {
    auto stored = values_.get(key);
    if (!hasKey_ || !stored || !stored->is_string()) {
        return std::nullopt;
    }
    auto sealed = fromBase64(stored->get<std::string>());
    // The shortest valid value is 24 + 16 = 40 bytes, an empty string. The check also keeps the
    // subtractions below from wrapping: "abc" is stored as 43 bytes, giving a cipherSize of 19 and
    // 3 bytes of plain text.
    if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const unsigned char* nonce = sealed->data();
    const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const size_t cipherSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    // Opening checks the tag first, so a value altered on disk or sealed under another key fails
    // here instead of yielding garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   cipherSize, nonce, key_.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

bool SecretStore::set(const std::string& key, const std::string& value) {
    if (!hasKey_) {
        return false;
    }
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      value.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(value.data()), value.size(), nonce,
                          key_.data());
    values_.set(key, toBase64(sealed));
    return true;
}

void SecretStore::remove(const std::string& key) {
    values_.remove(key);
}

void SecretStore::clear() {
    values_.clear();
}

bool SecretStore::flush() {
    return values_.flush();
}

}  // namespace roulette
