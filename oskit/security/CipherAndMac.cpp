/*
 * Runs an AES-256-CBC cipher and an HMAC-SHA256 on OpenSSL contexts that live, and are freed,
 * together. Neither stream feeds the other: the caller passes to the MAC the bytes it should
 * cover, in order. Each stream takes a run of updates and then one finish, which ends it.
 */
#include "oskit/security/CipherAndMac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

namespace oskit {

namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

struct CipherAndMac::Contexts {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    EVP_MAC* macAlgorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* mac = macAlgorithm ? EVP_MAC_CTX_new(macAlgorithm) : nullptr;

    ~Contexts()
    {
        // These free functions accept null, so a set that was only partly made is released as
        // well.
        EVP_MAC_CTX_free(mac);
        EVP_MAC_free(macAlgorithm);
        EVP_CIPHER_CTX_free(cipher);
    }
};

CipherAndMac::CipherAndMac(Direction direction, std::string_view key, std::string_view iv, std::string_view hmacKey)
    : contexts_(std::make_unique<Contexts>())
{
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // Stops at the first failure, so no null context is used. The cipher reads 32 key bytes and 16
    // vector bytes whatever the length of the views; the HMAC key is passed with its own length.
    const bool ready =
        contexts_->cipher && contexts_->mac &&
        EVP_CipherInit_ex(contexts_->cipher, EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv),
                          direction == Direction::Encrypt ? 1 : 0) == 1 &&
        EVP_MAC_init(contexts_->mac, bytesOf(hmacKey), hmacKey.size(), params) == 1;
    // Only an exhausted or broken crypto library gets here: nothing sensible can be written then.
    if (!ready) throw std::runtime_error("AES-256-CBC or HMAC-SHA256 unavailable");
}

CipherAndMac::~CipherAndMac() = default;

std::string CipherAndMac::cipherUpdate(std::string_view bytes)
{
    // The cipher keeps an unfinished block for the next call, so output and input lengths differ:
    // when encrypting, 10 bytes give none, and 10 more give 16.
    std::string out(bytes.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int written = 0;
    EVP_CipherUpdate(contexts_->cipher, reinterpret_cast<unsigned char*>(out.data()), &written, bytesOf(bytes),
                     static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> CipherAndMac::cipherFinish()
{
    std::string out(EVP_MAX_BLOCK_LENGTH, '\0');
    int written = 0;
    if (EVP_CipherFinal_ex(contexts_->cipher, reinterpret_cast<unsigned char*>(out.data()), &written) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written));
    return out;
}

void CipherAndMac::macUpdate(std::string_view bytes) { EVP_MAC_update(contexts_->mac, bytesOf(bytes), bytes.size()); }

std::string CipherAndMac::macFinish()
{
    // Room for the largest digest OpenSSL has; `written` then cuts it to the 32 bytes of SHA-256.
    std::string out(EVP_MAX_MD_SIZE, '\0');
    std::size_t written = 0;
    EVP_MAC_final(contexts_->mac, reinterpret_cast<unsigned char*>(out.data()), &written, out.size());
    out.resize(written);
    return out;
}

}  // namespace oskit
