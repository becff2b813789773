#pragma once
// Answers an HTTP Digest challenge (RFC 2617: MD5 or MD5-sess, quality of protection "auth").

#include <cstdint>

#include "platform/network/RtHttpAuthenticator.h"

class CRtHttpDigestAuth : public CRtHttpAuthSteps {
 public:
  bool ShouldSaveScheme() override { return false; }
  CRtString GetScheme() override { return "Digest"; }

  // The "Digest ..." credentials for a request of that method and target; empty when the
  // challenge cannot be answered.
  CRtString Answer(const CRtString& aMethod, const CRtString& aUri, const CRtString& aChallenge,
                   const CRtString& aUserName, const CRtString& aPassword);
  // Fixes the client nonce (the protocol's examples); a fresh random one is made otherwise.
  void SetClientNonce(const CRtString& aCnonce) { m_strFixedCnonce = aCnonce; }
  // 16 hexadecimal digits from the system's random source.
  static CRtString NewClientNonce();
  // Among the challenges (one per line), a Digest one says the nonce answered last is stale:
  // the credentials were right, and answer its new nonce without asking anyone again.
  static bool SaysNonceIsStale(const CRtString& aChallenges);

 protected:
  // The method and the request target come from the channel.
  CRtString do_GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                   const CRtString& aUserName, const CRtString& aPassword) override;

 private:
  enum { ALGORITHM_NAMED = 1, ALGORITHM_MD5 = 2, ALGORITHM_MD5_SESS = 4 };
  enum { QOP_AUTH = 1, QOP_AUTH_INT = 2 };

  bool ParseChallenge(const CRtString& aChallenge);

  int m_nAlgorithm = ALGORITHM_MD5;
  int m_nQop = 0;
  bool m_bStale = false;
  CRtString m_strRealm;
  CRtString m_strNonce;
  CRtString m_strOpaque;
  uint32_t m_nNonceCount = 0;
  CRtString m_strFixedCnonce;
};
