/*
 * Turns a server's Digest challenge and a user's name and password into the text of a credentials
 * field. Answer parses the challenge, refuses what it cannot answer, stores the challenge in the
 * object and lets Compose hash and write the reply. GenerateNextCredentials feeds the stored
 * challenge back through the same path, so it yields nothing until an Answer has got as far as
 * storing one. The nonce count lives beside the stored challenge and ties successive requests
 * together, so requests must be answered one after another on the same object.
 */
#include "platform/network/RtHttpDigestAuth.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sys/random.h>

#include "platform/network/RtChannelInterface.h"
#include "platform/network/RtHttpOutgoingText.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMD5.h"

namespace {
void Digest(const CRtString& aText, unsigned char aOut[16]) {
  RtMD5Context context;
  RtMD5Init(&context);
  RtMD5Update(&context, reinterpret_cast<const unsigned char*>(aText.data()), aText.size());
  RtMD5Final(&context);
  for (int i = 0; i < 16; ++i) aOut[i] = context.digest[i];
}

CRtString Hex(const unsigned char aBytes[16]) {
  static const char kDigits[] = "0123456789abcdef";
  CRtString text;
  for (int i = 0; i < 16; ++i) {
    // The high half of the byte comes first: 0x3f becomes "3f".
    text += kDigits[aBytes[i] >> 4];
    text += kDigits[aBytes[i] & 0x0f];
  }
  return text;
}

CRtString HexDigest(const CRtString& aText) {
  unsigned char bytes[16];
  Digest(aText, bytes);
  return Hex(bytes);
}

// The cast matters: std::isspace is undefined for a negative char, which a byte above 0x7f can be.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

// Reads name and value pairs parted by commas or spaces. Names it does not know are passed over,
// and a repeated one replaces the earlier value, except qop, whose flags add up. On false,
// aChallenge may be half filled. For example, realm="a", qop="auth,auth-int", stale=TRUE gives
// realm a, qop 3 and stale true.
bool CRtHttpDigestAuth::ParseChallenge(const CRtString& aText, Challenge& aChallenge) {
  aChallenge = Challenge();
  size_t at = 7;  // "Digest "
  const size_t end = aText.size();
  while (true) {
    while (at < end && (aText[at] == ',' || IsSpace(aText[at]))) ++at;
    if (at >= end) return true;
    size_t nameStart = at;
    while (at < end && !IsSpace(aText[at]) && aText[at] != '=') ++at;
    CRtString name = aText.substr(nameStart, at - nameStart);
    while (at < end && (IsSpace(aText[at]) || aText[at] == '=')) ++at;
    if (at >= end) return false;
    CRtString value;
    if (aText[at] == '"') {
      // A quoted value runs to the next quote, so commas and spaces inside it do not end it;
      // without a closing quote the whole challenge fails.
      size_t close = aText.find('"', at + 1);
      if (close == CRtString::npos) return false;
      value = aText.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      size_t valueStart = at;
      while (at < end && !IsSpace(aText[at]) && aText[at] != ',') ++at;
      value = aText.substr(valueStart, at - valueStart);
    }
    if (strcasecmp(name.c_str(), "qop") == 0) {
      size_t tokenStart = 0;
      // Neighbouring separators give an empty token, which matches neither name: "auth, auth-int"
      // is read as "auth", "" and "auth-int".
      while (tokenStart < value.size()) {
        size_t tokenEnd = value.find_first_of(" \t,", tokenStart);
        if (tokenEnd == CRtString::npos) tokenEnd = value.size();
        CRtString token = value.substr(tokenStart, tokenEnd - tokenStart);
        if (strcasecmp(token.c_str(), "auth") == 0) aChallenge.qop |= QOP_AUTH;
        if (strcasecmp(token.c_str(), "auth-int") == 0) aChallenge.qop |= QOP_AUTH_INT;
        tokenStart = tokenEnd + 1;
      }
    } else if (strcasecmp(name.c_str(), "realm") == 0) {
      aChallenge.realm = value;
    } else if (strcasecmp(name.c_str(), "nonce") == 0) {
      aChallenge.nonce = value;
    } else if (strcasecmp(name.c_str(), "opaque") == 0) {
      aChallenge.opaque = value;
    } else if (strcasecmp(name.c_str(), "stale") == 0) {
      aChallenge.stale = strcasecmp(value.c_str(), "true") == 0;
    } else if (strcasecmp(name.c_str(), "algorithm") == 0) {
      // Assigning drops the MD5 default, so an unknown name leaves ALGORITHM_NAMED alone and
      // Answer refuses it. "MD5" gives 3 and "MD5-sess" gives 5.
      aChallenge.algorithm = ALGORITHM_NAMED;
      if (strcasecmp(value.c_str(), "MD5-sess") == 0) aChallenge.algorithm |= ALGORITHM_MD5_SESS;
      if (strcasecmp(value.c_str(), "MD5") == 0) aChallenge.algorithm |= ALGORITHM_MD5;
    }
  }
}

bool CRtHttpDigestAuth::SaysNonceIsStale(const CRtString& aChallenges) {
  size_t start = 0;
  while (start < aChallenges.size()) {
    // With no further line break find returns npos, and the minimum then makes the last line end
    // with the text.
    size_t end = std::min(aChallenges.find('\n', start), aChallenges.size());
    CRtString challenge = aChallenges.substr(start, end - start);
    Challenge parsed;
    // The seven characters compared, space included, are those ParseChallenge skips. A line that
    // fails to parse does not stop the search.
    if (strncasecmp(challenge.c_str(), "Digest ", 7) == 0 && ParseChallenge(challenge, parsed) && parsed.stale) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

CRtString CRtHttpDigestAuth::NewClientNonce() {
  unsigned char bytes[8] = {};
  size_t filled = 0;
  while (filled < sizeof(bytes)) {
    // getrandom may deliver fewer bytes than asked for, so each pass requests only the rest,
    // behind those already there.
    ssize_t n = ::getrandom(bytes + filled, sizeof(bytes) - filled, 0);
    if (n > 0) filled += static_cast<size_t>(n);
  }
  CRtString cnonce;
  for (unsigned char byte : bytes) {
    cnonce += "0123456789abcdef"[byte >> 4];
    cnonce += "0123456789abcdef"[byte & 0x0f];
  }
  return cnonce;
}

CRtString CRtHttpDigestAuth::do_GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                                    const CRtString& aUserName, const CRtString& aPassword) {
  RT_ASSERTE_RETURN(aChannel, CRtString());
  CRtString method;
  CRtString target;
  if (aChannel->GetRequestMethod(method) != RT_OK || aChannel->GetRequestTarget(target) != RT_OK) return CRtString();
  return Answer(method, target, aChallenge, aUserName, aPassword);
}

// Passes the stored challenge through Answer again: its nonce equals the stored one, so the count
// goes on, from 00000001 to 00000002 for instance.
CRtString CRtHttpDigestAuth::GenerateNextCredentials(IRtChannelHttpClient* aChannel, const CRtString& aUserName,
                                                     const CRtString& aPassword) {
  if (m_strChallenge.empty()) return CRtString();  // no challenge answered yet
  return do_GenerateCredentials(aChannel, m_strChallenge, aUserName, aPassword);
}

CRtString CRtHttpDigestAuth::Answer(const CRtString& aMethod, const CRtString& aUri, const CRtString& aChallenge,
                                    const CRtString& aUserName, const CRtString& aPassword) {
  RT_LOG_DEBUG("CRtHttpDigestAuth::do_GenerateCredentials, Username=" << aUserName
                                                                      << " this=" << static_cast<const void*>(this));
  // All refusals in this method come before the members are written, so a challenge that cannot be
  // answered leaves the earlier one and its count in place.
  if (aUserName.empty() || aMethod.empty() || strncasecmp(aChallenge.c_str(), "Digest", 6) != 0) return CRtString();
  Challenge parsed;
  if (!ParseChallenge(aChallenge, parsed)) {
    RT_LOG_ERROR("CRtHttpDigestAuth::::do_GenerateCredentials, ParseChallenge() failed! this="
                 << static_cast<const void*>(this));
    return CRtString();
  }
  // Each of these is written into the credentials: a line break in one would end the field early.
  const CRtString* written[] = {&aUserName, &aUri, &parsed.realm, &parsed.nonce, &parsed.opaque};
  for (const CRtString* text : written) {
    if (!CRtHttpOutgoingText::IsFieldValue(*text)) {
      RT_LOG_ERROR("CRtHttpDigestAuth::do_GenerateCredentials, control character in the answer. this="
                   << static_cast<const void*>(this));
      return CRtString();
    }
  }
  parsed.qop &= ~QOP_AUTH_INT;  // only "auth" is answered
  if (!(parsed.algorithm & (ALGORITHM_MD5 | ALGORITHM_MD5_SESS))) {
    RT_LOG_ERROR("CRtHttpDigestAuth::::do_GenerateCredentials, unsupported algorithm requested by Digest authentication"
                 << " this=" << static_cast<const void*>(this));
    return CRtString();
  }
  // The server counts the requests made with each of its nonces: a new one starts again.
  if (m_strChallenge.empty() || parsed.nonce != m_Challenge.nonce) m_nNonceCount = 0;
  m_strChallenge = aChallenge;
  m_Challenge = parsed;
  return Compose(aMethod, aUri, aUserName, aPassword);
}

// Works from m_Challenge, which Answer must have set. Each call uses up one nonce count, even if
// the caller never sends the result.
CRtString CRtHttpDigestAuth::Compose(const CRtString& aMethod, const CRtString& aUri, const CRtString& aUserName,
                                     const CRtString& aPassword) {
  const Challenge& c = m_Challenge;
  // Eight hexadecimal digits and the terminator: the largest 32-bit count, ffffffff, just fits.
  char nc[9];
  std::snprintf(nc, sizeof(nc), "%08x", ++m_nNonceCount);
  // Made once per call, because the hashes and the cnonce parameter written at the end must carry
  // the same text.
  CRtString cnonce = m_strFixedCnonce.empty() ? NewClientNonce() : m_strFixedCnonce;

  CRtString ha1 = HexDigest(aUserName + ":" + c.realm + ":" + aPassword);
  // Answer lets through only MD5 or MD5-sess, so a missing MD5 flag means the session form, whose
  // first hash also covers the nonce and client nonce.
  if (!(c.algorithm & ALGORITHM_MD5)) {
    unsigned char raw[16];
    Digest(aUserName + ":" + c.realm + ":" + aPassword, raw);
    ha1 = HexDigest(CRtString(reinterpret_cast<const char*>(raw), 16) + ":" + c.nonce + ":" + cnonce);
  }
  CRtString ha2 = HexDigest(aMethod + ":" + aUri);
  bool qop = (c.qop & QOP_AUTH) != 0;
  // With "auth" the hash also covers the count, the client nonce and the qop name, so a repeated
  // request gets a different response; otherwise only the nonce joins the two hashes.
  CRtString response = qop ? HexDigest(ha1 + ":" + c.nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2)
                           : HexDigest(ha1 + ":" + c.nonce + ":" + ha2);

  CRtString credentials;
  credentials.reserve(256);
  // The server recomputes the response from these values, so they must be the same text that was
  // hashed above.
  credentials += "Digest username=\"" + aUserName + "\", realm=\"" + c.realm + "\", nonce=\"" + c.nonce +
                 "\", uri=\"" + aUri + "\"";
  // The algorithm is named only if the challenge named one; the MD5 default alone is not written
  // out.
  if (c.algorithm & ALGORITHM_NAMED) {
    credentials += CRtString(", algorithm=") + (c.algorithm & ALGORITHM_MD5_SESS ? "MD5-sess" : "MD5");
  }
  credentials += ", response=\"" + response + "\"";
  if (!c.opaque.empty()) credentials += ", opaque=\"" + c.opaque + "\"";
  if (qop) credentials += CRtString(", qop=auth, nc=") + nc + ", cnonce=\"" + cnonce + "\"";
  return credentials;
}
