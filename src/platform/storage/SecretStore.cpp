#include "platform/storage/SecretStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace roulette {
namespace {

constexpr const char* kKeyFileName = "secret.key";
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

bool readExactly(int fd, unsigned char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t count = ::read(fd, into + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    unsigned char extra = 0;
    return ::read(fd, &extra, 1) == 0;
}

bool writeExactly(int fd, const unsigned char* from, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t count = ::write(fd, from + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64Variant);
    text.resize(std::strlen(text.c_str()));
    return text;
}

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
    static_assert(kKeyBytes == crypto_secretbox_KEYBYTES);
    if (sodium_init() < 0) {
        std::cerr << "roulette: libsodium could not start; secrets are not kept\n";
        return;
    }
    const auto keyPath = dataDir / kKeyFileName;
    hasKey_ = loadKey(keyPath) || createKey(keyPath);
}

SecretStore::~SecretStore() {
    sodium_memzero(key_.data(), key_.size());
}

bool SecretStore::loadKey(const std::filesystem::path& keyPath) {
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool loaded = readExactly(fd, key_.data(), key_.size());
    ::close(fd);
    if (loaded) {
        return true;
    }
    // Values sealed with a lost key cannot be read again; start over with a new key.
    std::error_code error;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = keyPath.string() + ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, error)) {
            std::filesystem::rename(keyPath, aside, error);
            break;
        }
    }
    std::cerr << "roulette: secret key file " << keyPath
              << " is unreadable; stored secrets are lost and a new key is made\n";
    values_.clear();
    return false;
}

bool SecretStore::createKey(const std::filesystem::path& keyPath) {
    std::error_code ignored;
    std::filesystem::create_directories(keyPath.parent_path(), ignored);
    int fd = ::open(keyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::cerr << "roulette: cannot create secret key file " << keyPath << ": "
                  << std::strerror(errno) << "; secrets are not kept\n";
        return false;
    }
    crypto_secretbox_keygen(key_.data());
    bool written = writeExactly(fd, key_.data(), key_.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        std::cerr << "roulette: cannot write secret key file " << keyPath << "\n";
        ::unlink(keyPath.c_str());
        return false;
    }
    int dirFd = ::open(keyPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> SecretStore::get(const std::string& key) const {
    auto stored = values_.get(key);
    if (!hasKey_ || !stored || !stored->is_string()) {
        return std::nullopt;
    }
    auto sealed = fromBase64(stored->get<std::string>());
    if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const unsigned char* nonce = sealed->data();
    const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const size_t cipherSize = sealed->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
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
