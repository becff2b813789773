#pragma once
// The meeting key the site hands one participant: the meeting's secret bound to the participant's
// uid, so that the session server can tell that a client names the uid the site gave it. A
// participant's client passes it through to the session server untouched; it keeps it for a rejoin.

#include <cstdint>
#include <string>

class ParticipantKey {
 public:
  // Lowercase hex of HMAC-SHA256 over the uid's decimal text, keyed with the meeting's secret;
  // empty for a meeting without a secret, which hands out no key.
  static std::string Of(const std::string& aMeetingSecret, uint64_t aUid);
  // Whether the key is the one the site hands the uid's participant (compared in constant time).
  static bool Holds(const std::string& aMeetingSecret, uint64_t aUid, const std::string& aKey);
};
