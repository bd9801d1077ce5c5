/*
 * Reads a raw binary key from the data folder, or generates a random one when no usable file is
 * there. loadOrCreateSecretKey tries loadKey first and goes on to createKey after either other
 * result. The order matters: loadKey moves a damaged file aside, which frees the path that
 * createKey insists on finding empty.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/storage/DeviceSync.h"
#include "platform/storage/SecretKeySource.h"

namespace roulette {
namespace {

constexpr const char* kKeyFileName = "secret.key";

// Succeeds only if the file holds exactly size bytes. For a 32-byte key, a 31-byte file hits the
// end early, and a 33-byte file fails the last check, where the extra read must return 0 for end
// of file.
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

enum class KeyFile { Loaded, Missing, Unreadable };

KeyFile loadKey(const std::filesystem::path& keyPath, SecretKeyBytes& key) {
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Any failure to open lands here, not just an absent file. If something does exist at the
        // path, O_EXCL in createKey refuses to replace it, so an existing key is not overwritten.
        return KeyFile::Missing;
    }
    bool loaded = readExactly(fd, key.data(), key.size());
    ::close(fd);
    if (loaded) {
        return KeyFile::Loaded;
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
    return KeyFile::Unreadable;
}

bool createKey(const std::filesystem::path& keyPath, SecretKeyBytes& key) {
    std::error_code ignored;
    std::filesystem::create_directories(keyPath.parent_path(), ignored);
    // The mode is given at creation, so there is no moment when others could open the file. O_EXCL
    // also makes the call fail if another process has just made a key.
    int fd = ::open(keyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::cerr << "roulette: cannot create secret key file " << keyPath << ": "
                  << std::strerror(errno) << "; secrets are not kept\n";
        return false;
    }
    crypto_secretbox_keygen(key.data());
    bool written = writeExactly(fd, key.data(), key.size()) && syncWrittenFile(fd);
    written = ::close(fd) == 0 && written;
    // A partly written key must not stay behind: the next start would find it too short and report
    // a lost key.
    if (!written) {
        std::cerr << "roulette: cannot write secret key file " << keyPath << "\n";
        ::unlink(keyPath.c_str());
        return false;
    }
    syncFolder(keyPath.parent_path());
    return true;
}

}  // namespace

SecretKeyOutcome loadOrCreateSecretKey(const std::filesystem::path& dataDir, SecretKeyBytes& key) {
    const auto keyPath = dataDir / kKeyFileName;
    KeyFile kept = loadKey(keyPath, key);
    if (kept == KeyFile::Loaded) {
        return {true, false};
    }
    return {createKey(keyPath, key), kept == KeyFile::Unreadable};
}

}  // namespace roulette
