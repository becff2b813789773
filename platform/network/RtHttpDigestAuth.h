#pragma once
// Answers an HTTP Digest challenge (RFC 2617: MD5 or MD5-sess, quality of protection "auth").

#include <cstdint>

#include "platform/network/RtHttpAuthenticator.h"

class CRtHttpDigestAuth : public CRtHttpAuthSteps {
 public:
  bool ShouldSaveScheme() override { return false; }
  CRtString GetScheme() override { return "Digest"; }
  // Each request answers the challenge with its own method, target and nonce count.
  bool AnswersEachRequest() override { return true; }
  CRtString GenerateNextCredentials(IRtChannelHttpClient* aChannel, const CRtString& aUserName,
                                    const CRtString& aPassword) override;

  // The "Digest ..." credentials for a request of that method and target; empty when the
  // challenge cannot be answered. The challenge replaces the one answered before; the nonce
  // count goes on while the nonce stays the same and starts again at 1 with a new one.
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

  struct Challenge {
    int algorithm = ALGORITHM_MD5;
    int qop = 0;
    bool stale = false;
    CRtString realm;
    CRtString nonce;
    CRtString opaque;
  };

  static bool ParseChallenge(const CRtString& aText, Challenge& aChallenge);
  CRtString Compose(const CRtString& aMethod, const CRtString& aUri, const CRtString& aUserName,
                    const CRtString& aPassword);

  // The challenge answered last, as the server wrote it and as read.
  CRtString m_strChallenge;
  Challenge m_Challenge;
  // Requests that have answered the current nonce.
  uint32_t m_nNonceCount = 0;
  CRtString m_strFixedCnonce;
};
