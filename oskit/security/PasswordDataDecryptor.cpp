/*
 * Decrypts sealed data as it arrives and checks its HMAC at the end. One buffer first gathers the
 * 34-byte header, whose salts and vector start the streams, and from then on holds back the last
 * 32 bytes, which may be the HMAC. The first error stays: later pieces are ignored, and finish()
 * still makes its one last call to the handler.
 */
#include "oskit/security/PasswordDataDecryptor.h"

#include <openssl/crypto.h>

#include "oskit/security/CipherAndMac.h"
#include "oskit/security/PasswordCryptorFormat.h"

namespace oskit {

using Format = PasswordCryptorFormat;

PasswordDataDecryptor::PasswordDataDecryptor(std::string_view password, Handler handler)
    : password_(password), handler_(std::move(handler))
{
}

PasswordDataDecryptor::~PasswordDataDecryptor() = default;

bool PasswordDataDecryptor::startWhenHeaderIsIn()
{
    if (streams_) return true;
    if (pending_.size() < Format::kHeaderLength) return false;
    if (static_cast<std::uint8_t>(pending_[0]) != Format::kVersion ||
        static_cast<std::uint8_t>(pending_[1]) != Format::kOptionPassword) {
        fail(Error::BadFormat);
        return false;
    }
    const std::string_view header(pending_.data(), Format::kHeaderLength);
    // The encryption salt starts at byte 2, the HMAC salt at 10, the vector at 18 and the
    // ciphertext at 34.
    const auto encryptionSalt = header.substr(2, Format::kSaltLength);
    const auto hmacSalt = header.substr(2 + Format::kSaltLength, Format::kSaltLength);
    const auto iv = header.substr(2 + 2 * Format::kSaltLength, Format::kIvLength);
    streams_ = std::make_unique<CipherAndMac>(CipherAndMac::Direction::Decrypt,
                                              Format::deriveKey(password_, encryptionSalt), iv,
                                              Format::deriveKey(password_, hmacSalt));
    // The HMAC covers the header as well. `header` points into pending_, so it is used before the
    // erase.
    streams_->macUpdate(header);
    pending_.erase(0, Format::kHeaderLength);
    return true;
}

void PasswordDataDecryptor::addData(std::string_view bytes)
{
    if (finished_ || error_) return;
    pending_.append(bytes);
    if (!startWhenHeaderIsIn() || pending_.size() <= Format::kHmacLength) return;
    // With 100 bytes pending, 68 are surely ciphertext and 32 stay back.
    const std::size_t ready = pending_.size() - Format::kHmacLength;
    const std::string_view ciphertext(pending_.data(), ready);
    streams_->macUpdate(ciphertext);
    std::string output = streams_->cipherUpdate(ciphertext);
    pending_.erase(0, ready);
    if (!output.empty()) handler_(*this, output);
}

void PasswordDataDecryptor::finish()
{
    if (finished_) return;
    // Fewer than 32 bytes are left when the data ended inside the header or too soon after it.
    if (!error_ && (!streams_ || pending_.size() != Format::kHmacLength)) {
        fail(Error::BadFormat);
    } else if (!error_) {
        const std::string expected = streams_->macFinish();
        // The comparison takes the same time wherever the bytes differ. It comes before the
        // padding check, so a wrong password shows as Unauthenticated, not as BadFormat.
        if (CRYPTO_memcmp(expected.data(), pending_.data(), Format::kHmacLength) != 0) {
            fail(Error::Unauthenticated);
        }
    }
    std::optional<std::string> last;
    if (!error_) {
        last = streams_->cipherFinish();
        if (!last) fail(Error::BadFormat);
    }
    // Set before the call, so that the handler can tell it is the last one.
    finished_ = true;
    handler_(*this, last.value_or(""));
}

void PasswordDataDecryptor::fail(Error error)
{
    error_ = error;
    pending_.clear();
}

}  // namespace oskit
