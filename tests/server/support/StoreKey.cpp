/*
 * Makes an RSA key with OpenSSL and hands it out in text form: the public half and signatures as
 * base64, the private half as PEM. All of them come from the one key_ made in the constructor, so
 * a signature verifies only against the public key of the same object.
 */
#include "server/support/StoreKey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <vector>

namespace roulette::server::test {

namespace {

std::string base64(const unsigned char* bytes, std::size_t size) {
    // Four characters per started group of three bytes, plus the NUL that EVP_EncodeBlock appends:
    // 256 bytes need 4 * 86 + 1 = 345. The resize then drops the NUL and leaves 344.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                 static_cast<int>(size));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

// Defined here because the header only forward-declares the key type.
void StoreKey::Free::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

StoreKey::StoreKey() : key_(EVP_RSA_gen(2048)) {
    if (!key_) {
        throw std::runtime_error("RSA key generation failed");
    }
}

StoreKey::~StoreKey() = default;

std::string StoreKey::publicKeyBase64() const {
    // Given a null pointer, i2d_PUBKEY allocates the DER buffer itself, and the caller must
    // release it with OPENSSL_free.
    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(key_.get(), &der);
    std::string text = base64(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return text;
}

std::string StoreKey::signBase64(const std::string& text) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_.get());
    // Without a buffer this call only reports the largest signature size; the second call signs
    // and sets length to the size really used.
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
    std::vector<unsigned char> signature(length);
    EVP_DigestSign(context, signature.data(), &length,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EVP_MD_CTX_free(context);
    return base64(signature.data(), length);
}

void StoreKey::writePrivatePem(const std::filesystem::path& path,
                               std::filesystem::perms mode) const {
    BIO* file = BIO_new_file(path.c_str(), "w");
    bool written = file != nullptr && PEM_write_bio_PrivateKey(file, key_.get(), nullptr, nullptr,
                                                               0, nullptr, nullptr) == 1;
    BIO_free(file);
    if (!written) {
        throw std::runtime_error("cannot write " + path.string());
    }
    // Set after the file is written and closed, so a mode without write permission works too.
    std::filesystem::permissions(path, mode);
}

}  // namespace roulette::server::test
