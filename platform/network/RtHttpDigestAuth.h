#pragma once
// Answers one HTTP Digest challenge (MD5 or MD5-sess, quality of protection "auth").

#include <cstdint>

#include "platform/network/RtString.h"

class CRtHttpDigestAuth {
 public:
  // The "Digest ..." credentials for the request; empty when the challenge cannot be answered.
  CRtString GenerateCredentials(const CRtString& aMethod, const CRtString& aUri, const CRtString& aChallenge,
                                const CRtString& aUserName, const CRtString& aPassword);
  // Fixes the client nonce of the answers; a fresh random one is made for each answer otherwise.
  void SetClientNonce(const CRtString& aCnonce) { m_strFixedCnonce = aCnonce; }

 private:
  enum { ALGORITHM_NAMED = 1, ALGORITHM_MD5 = 2, ALGORITHM_MD5_SESS = 4 };
  enum { QOP_AUTH = 1, QOP_AUTH_INT = 2 };

  bool ParseChallenge(const CRtString& aChallenge);
  CRtString NewClientNonce() const;

  int m_nAlgorithm = ALGORITHM_MD5;
  int m_nQop = 0;
  CRtString m_strRealm;
  CRtString m_strNonce;
  CRtString m_strOpaque;
  uint32_t m_nNonceCount = 0;
  CRtString m_strFixedCnonce;
};
