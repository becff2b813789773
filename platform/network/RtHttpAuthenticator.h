#pragma once
// Answers one HTTP authentication challenge (401 from a server, 407 from a proxy) with
// credentials; Basic and Digest are the schemes. An authenticator is made for one challenge and
// completes with the one set of credentials it produces.

#include <cstdint>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"

class IRtChannelHttpClient;

class IRtHttpAuthenticator : public CRtReferenceControlT<CRtMutexNullSingleThread> {
 public:
  // A new authenticator for "Basic" or "Digest" (case ignored); null for another scheme.
  static IRtHttpAuthenticator* GetAuthenticatorFromScheme(const CRtString& aScheme);

  // The credentials text; empty when none can be made.
  virtual CRtString GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                        const CRtString& aUserName, const CRtString& aPassword) = 0;
  // The channel may answer this scheme before the next challenge (Basic only).
  virtual bool ShouldSaveScheme() = 0;
  virtual bool HaveAuthenticateComplete() = 0;
  virtual bool TryWithoutUserName() = 0;
  virtual CRtString GetScheme() = 0;
  virtual int32_t GetStepsDone() = 0;
  // Whether each later request needs credentials of its own from the challenge answered (Digest);
  // otherwise the credentials made once serve every request (Basic).
  virtual bool AnswersEachRequest() { return false; }
  // Credentials for the channel's next request from the challenge answered last; empty when none.
  virtual CRtString GenerateNextCredentials(IRtChannelHttpClient*, const CRtString&, const CRtString&) {
    return CRtString();
  }
};

// The step counting both one-step schemes share.
class CRtHttpAuthSteps : public IRtHttpAuthenticator {
 public:
  CRtString GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                const CRtString& aUserName, const CRtString& aPassword) override;
  bool HaveAuthenticateComplete() override { return m_nStepsLeft == 0; }
  bool TryWithoutUserName() override { return false; }
  int32_t GetStepsDone() override { return m_nSteps - m_nStepsLeft; }

 protected:
  virtual CRtString do_GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                           const CRtString& aUserName, const CRtString& aPassword) = 0;

 private:
  int32_t m_nStepsLeft = 1;
  int32_t m_nSteps = 1;
};
