/*
 * Sends out a header, the ciphertext and an HMAC over both, piece by piece. Plain bytes pass
 * through the cipher first and the MAC takes the resulting ciphertext, in the order in which it is
 * sent. After finish() further calls do nothing.
 */
#include "oskit/security/PasswordDataEncryptor.h"

#include "oskit/foundation/RandomBytes.h"
#include "oskit/security/CipherAndMac.h"
#include "oskit/security/PasswordCryptorFormat.h"

namespace oskit {

using Format = PasswordCryptorFormat;

PasswordDataEncryptor::PasswordDataEncryptor(std::string_view password, Handler handler)
    : PasswordDataEncryptor(password, RandomBytes::generate(Format::kSaltLength),
                            RandomBytes::generate(Format::kSaltLength), RandomBytes::generate(Format::kIvLength),
                            std::move(handler))
{
}

PasswordDataEncryptor::PasswordDataEncryptor(std::string_view password, std::string_view encryptionSalt,
                                             std::string_view hmacSalt, std::string_view iv, Handler handler)
    : handler_(std::move(handler))
{
    header_.push_back(static_cast<char>(Format::kVersion));
    header_.push_back(static_cast<char>(Format::kOptionPassword));
    header_.append(encryptionSalt).append(hmacSalt).append(iv);
    streams_ = std::make_unique<CipherAndMac>(CipherAndMac::Direction::Encrypt,
                                              Format::deriveKey(password, encryptionSalt), iv,
                                              Format::deriveKey(password, hmacSalt));
    streams_->macUpdate(header_);
}

PasswordDataEncryptor::~PasswordDataEncryptor() = default;

void PasswordDataEncryptor::addData(std::string_view bytes)
{
    if (finished_) return;
    std::string ciphertext = streams_->cipherUpdate(bytes);
    streams_->macUpdate(ciphertext);
    emit(std::move(ciphertext));
}

void PasswordDataEncryptor::finish()
{
    if (finished_) return;
    // Padding is added even to whole blocks: 32 plain bytes end as 48. This last block must enter
    // the MAC before the MAC itself is appended.
    std::string last = streams_->cipherFinish().value_or("");
    streams_->macUpdate(last);
    last += streams_->macFinish();
    finished_ = true;
    emit(std::move(last));
}

void PasswordDataEncryptor::emit(std::string output)
{
    // The first call carries the header and empties it, so later calls insert nothing. A first
    // piece of 10 bytes fills no block, yet the handler gets the 34 header bytes; 3 more bytes
    // then cause no call.
    output.insert(0, header_);
    header_.clear();
    if (!output.empty() || finished_) handler_(*this, output);
}

}  // namespace oskit
