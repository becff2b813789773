/*
 * Derives a participant's key from the meeting secret and the uid, and checks a presented key by
 * deriving it again, so checking needs no stored key.
 */
#include "servers/conference/ParticipantKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "oskit/foundation/HexText.h"

std::string ParticipantKey::Of(const std::string& aMeetingSecret, uint64_t aUid) {
  if (aMeetingSecret.empty()) return {};
  const std::string uid = std::to_string(aUid);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), aMeetingSecret.data(), static_cast<int>(aMeetingSecret.size()),
            reinterpret_cast<const unsigned char*>(uid.data()), uid.size(), mac, &length)) {
    return {};
  }
  return oskit::HexText::lowercase(std::string(reinterpret_cast<const char*>(mac), length));
}

bool ParticipantKey::Holds(const std::string& aMeetingSecret, uint64_t aUid, const std::string& aKey) {
  const std::string expected = Of(aMeetingSecret, aUid);
  // Without a secret, expected is empty, so even an empty key fails; sizes are compared first
  // because CRYPTO_memcmp reads the same length from both.
  return !expected.empty() && aKey.size() == expected.size() &&
         CRYPTO_memcmp(aKey.data(), expected.data(), expected.size()) == 0;
}
