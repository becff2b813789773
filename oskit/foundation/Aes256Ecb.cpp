#include "oskit/foundation/Aes256Ecb.h"

#include <openssl/evp.h>

#include <memory>

namespace oskit {

namespace {

std::optional<std::string> run(std::string_view key, std::string_view data, bool encrypting) {
    if (key.size() != Aes256Ecb::kKeyLength || data.size() % Aes256Ecb::kBlockLength != 0) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                          encrypting ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return std::nullopt;
    }
    std::string output(data.size() + Aes256Ecb::kBlockLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

}  // namespace

std::optional<std::string> Aes256Ecb::encrypt(std::string_view key, std::string_view data) {
    return run(key, data, true);
}

std::optional<std::string> Aes256Ecb::decrypt(std::string_view key, std::string_view data) {
    return run(key, data, false);
}

}  // namespace oskit
