/*
 * Makes an RSA key pair, writes the private half unencrypted to a PEM file and keeps the public
 * half in memory as Base64 of its DER form. Both halves come from one construction, so the path
 * and the public key an object returns belong together.
 */
#include "platform/billing/StoreKeyFile.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace roulette {

StoreKeyFile::StoreKeyFile(const std::filesystem::path& file, int bits) : path_(file) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(bits), EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), BIO_free);
    if (!key || !out ||
        PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
            1) {
        throw std::runtime_error("cannot make the store key " + file.string());
    }
    // A null pointer tells i2d_PUBKEY to allocate the buffer itself, which is why it is released
    // with OPENSSL_free below.
    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(key.get(), &der);
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // closing zero byte. For 10 bytes that is 4 * 4 + 1 = 17, and the resize to the returned
    // length, 16, drops the zero again.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der, length));
    OPENSSL_free(der);
    publicKey_ = text;
}

}  // namespace roulette
