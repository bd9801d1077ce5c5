/*
 * Loads an RSA private key from a file and signs text with it. The constructor reads the file
 * through privateFileText, parses the PEM, wipes the text and throws unless the key fits, so the
 * other methods can use key_ without checking it. publicKeyBase64 gives the matching public half,
 * and pairsWith tests a verifier by having it check a freshly signed probe.
 */
#include "server/security/SandboxSigner.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "server/security/PurchaseVerifier.h"

namespace roulette::server {

namespace {

constexpr int kMinimumKeyBits = 2048;
constexpr off_t kMaximumFileBytes = 64 * 1024;

std::string base64(const unsigned char* bytes, std::size_t size) {
    // The encoded length counts sodium's closing NUL: 3 bytes need 5 places, and the resize below
    // drops the last to leave 4 characters.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

// The file's bytes, read from the same open file whose mode was checked.
std::string privateFileText(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw std::invalid_argument("cannot read the sandbox store key " + path);
    }
    struct stat status {};
    std::string text;
    // Only a regular file has a size that the read can be held to. The cap bounds the buffer and
    // keeps the constructor's cast to int in range.
    bool readable = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                    status.st_size <= kMaximumFileBytes;
    // Mode 0600 passes and 0640 does not. A file that fails here is not read at all, so text stays
    // empty.
    bool private_ = readable && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (private_) {
        text.resize(static_cast<std::size_t>(status.st_size));
        // A short read counts as a failure, and whatever did arrive is wiped before the throw.
        readable = ::read(descriptor, text.data(), text.size()) == status.st_size;
    }
    ::close(descriptor);
    if (!readable) {
        OPENSSL_cleanse(text.data(), text.size());
        throw std::invalid_argument("cannot read the sandbox store key " + path);
    }
    if (!private_) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        throw std::invalid_argument("the sandbox store key " + path + " has mode " + mode +
                                    ": a private key must not be open to its group or others "
                                    "(chmod 600)");
    }
    return text;
}

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

void SandboxSigner::KeyFree::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

SandboxSigner::SandboxSigner(const std::string& keyFile) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to start");
    }
    std::string pem = privateFileText(keyFile);
    // The BIO reads pem in place and makes no copy, so the wipe has to wait until the key is
    // parsed.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (bio) {
        key_.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    }
    OPENSSL_cleanse(pem.data(), pem.size());
    // Catches a failed BIO, text that is no PEM key, a key of another type and one that is too
    // short.
    if (!key_ || EVP_PKEY_get_base_id(key_.get()) != EVP_PKEY_RSA ||
        EVP_PKEY_get_bits(key_.get()) < kMinimumKeyBits) {
        key_.reset();
        throw std::invalid_argument("the sandbox store key " + keyFile +
                                    " is not a PEM RSA private key of 2048 bits or more");
    }
}

SandboxSigner::~SandboxSigner() = default;

std::string SandboxSigner::publicKeyBase64() const {
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself, which is why OPENSSL_free releases
    // it.
    int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) {
        throw std::runtime_error("the sandbox store key's public key could not be encoded");
    }
    std::string text = base64(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return text;
}

std::string SandboxSigner::signBase64(std::string_view text) const {
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t length = 0;
    // The first EVP_DigestSign has no buffer and only asks how much room a signature may need. The
    // second writes it and sets length to the size used, 256 bytes for a 2048-bit key.
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, text.size()) != 1) {
        throw std::runtime_error("sandbox signing failed");
    }
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, bytes, text.size()) != 1) {
        throw std::runtime_error("sandbox signing failed");
    }
    return base64(signature.data(), length);
}

bool SandboxSigner::pairsWith(const PurchaseVerifier& verifier) const {
    constexpr std::string_view probe = "sandbox store key check";
    return verifier.verify(probe, signBase64(probe));
}

}  // namespace roulette::server
