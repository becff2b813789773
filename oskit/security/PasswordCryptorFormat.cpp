/*
 * Stretches a password into a 32-byte key with OpenSSL's PBKDF2; equal password, salt and rounds
 * give an equal key, so a reader can rebuild the writer's keys from the stored salts.
 */
#include "oskit/security/PasswordCryptorFormat.h"

#include <openssl/evp.h>

namespace oskit {

std::string PasswordCryptorFormat::deriveKey(std::string_view password, std::string_view salt, unsigned rounds)
{
    std::string key(kKeyLength, '\0');
    PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           static_cast<int>(rounds), static_cast<int>(key.size()),
                           reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

}  // namespace oskit
