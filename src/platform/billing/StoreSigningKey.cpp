/*
 * Loads an RSA private key through OpenSSL, compares its public half with a given one and signs
 * text with it. The constructor either sets key_ or explains in problem_ why not, and the other
 * methods answer false or an empty string without a key. Keys and signatures cross the class
 * border as base64, while OpenSSL works on the raw bytes. Failed calls leave entries in OpenSSL's
 * error queue, so the methods clear it before they return.
 */
#include "platform/billing/StoreSigningKey.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace roulette {

namespace {

constexpr int kMinimumBits = 2048;

using Bytes = std::vector<unsigned char>;

std::string base64(const Bytes& bytes) {
    // EVP_EncodeBlock writes four characters for every three bytes begun, plus a closing NUL that
    // its return value leaves out: 256 bytes need 4 * 86 + 1 = 345 and give 344.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// EVP_DecodeBlock keeps the padding as zero bytes; the streaming decoder does not.
std::optional<Bytes> unbase64(std::string_view text) {
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(EVP_ENCODE_CTX_new(),
                                                                            EVP_ENCODE_CTX_free);
    Bytes bytes(text.size() / 4 * 3 + 3);
    int written = 0;
    int tail = 0;
    EVP_DecodeInit(context.get());
    // Only a negative result is an error; 0 means that the decoder met the end of the data, as it
    // does after padding.
    if (EVP_DecodeUpdate(context.get(), bytes.data(), &written,
                         reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size())) < 0 ||
        EVP_DecodeFinal(context.get(), bytes.data() + written, &tail) < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(written + tail));
    return bytes;
}

// A passphrase-protected key is refused rather than prompted for on the terminal.
int noPassphrase(char*, int, int, void*) {
    return 0;
}

std::string openSslError() {
    // Takes the oldest queued error and drops the rest, so that they do not turn up in a later
    // message.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "no key found";
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

void StoreSigningKey::KeyFree::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

StoreSigningKey::StoreSigningKey(const std::filesystem::path& pemFile) {
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(pemFile.c_str(), "r"), BIO_free);
    if (!file) {
        problem_ = "cannot read the store key " + pemFile.string();
        ERR_clear_error();
        return;
    }
    std::unique_ptr<evp_pkey_st, KeyFree> key(
        PEM_read_bio_PrivateKey(file.get(), nullptr, noPassphrase, nullptr));
    if (!key) {
        problem_ = "no private key in " + pemFile.string() + ": " + openSslError();
        return;
    }
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA ||
        EVP_PKEY_get_bits(key.get()) < kMinimumBits) {
        problem_ =
            "the store key in " + pemFile.string() + " is not an RSA key of 2048 bits or more";
        return;
    }
    // Only a key that passed every check gets here, so a null key_ is the one sign of failure to
    // test for.
    key_ = std::move(key);
}

StoreSigningKey::~StoreSigningKey() = default;

bool StoreSigningKey::matches(std::string_view publicKeyBase64) const {
    std::optional<Bytes> der = unbase64(publicKeyBase64);
    if (!key_ || !der || der->empty()) {
        return false;
    }
    const unsigned char* cursor = der->data();
    std::unique_ptr<evp_pkey_st, KeyFree> given(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())));
    // d2i_PUBKEY moves the cursor past what it parsed, so bytes left over after the key count as a
    // mismatch.
    bool whole = cursor == der->data() + der->size();
    // EVP_PKEY_eq returns negative values for keys it cannot compare, hence the test for exactly
    // 1.
    bool same = given && whole && EVP_PKEY_eq(key_.get(), given.get()) == 1;
    ERR_clear_error();
    return same;
}

std::string StoreSigningKey::publicKeyBase64() const {
    if (!key_) {
        return {};
    }
    // Given a null pointer, i2d_PUBKEY allocates the buffer itself, and it has to be released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) {
        ERR_clear_error();
        return {};
    }
    std::string text = base64(Bytes(der, der + length));
    OPENSSL_free(der);
    return text;
}

std::string StoreSigningKey::signBase64(std::string_view text) const {
    if (!key_) {
        return {};
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    EVP_PKEY_CTX* options = nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t length = 0;
    // The context owns options, which is set only by the init call. The last call has no buffer
    // and just asks for the largest signature size; the one below signs and sets the true length.
    if (EVP_DigestSignInit(context.get(), &options, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(options, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, text.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    Bytes signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, data, text.size()) != 1) {
        ERR_clear_error();
        return {};
    }
    signature.resize(length);
    return base64(signature);
}

}  // namespace roulette
