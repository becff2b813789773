/*
 * Chooses the authenticator for a scheme name and limits each one to a single answer. The base
 * class checks and counts the step, while the derived scheme builds the text in
 * do_GenerateCredentials.
 */
#include "platform/network/RtHttpAuthenticator.h"

#include <strings.h>

#include "platform/network/RtHttpBasicAuth.h"
#include "platform/network/RtHttpDigestAuth.h"
#include "platform/network/RtLog.h"

IRtHttpAuthenticator* IRtHttpAuthenticator::GetAuthenticatorFromScheme(const CRtString& aScheme) {
  if (strcasecmp(aScheme.c_str(), "Basic") == 0) {
    RT_LOG_INFO("IRtHttpAuthenticator::GetAuthenticatorFromScheme, Basic");
    return new CRtHttpBasicAuth;
  }
  if (strcasecmp(aScheme.c_str(), "Digest") == 0) {
    RT_LOG_INFO("IRtHttpAuthenticator::GetAuthenticatorFromScheme, Digest");
    return new CRtHttpDigestAuth;
  }
  return nullptr;
}

CRtString CRtHttpAuthSteps::GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                                const CRtString& aUserName, const CRtString& aPassword) {
  if (HaveAuthenticateComplete()) {
    RT_ASSERTE(!HaveAuthenticateComplete());
    return CRtString();
  }
  CRtString credentials = do_GenerateCredentials(aChannel, aChallenge, aUserName, aPassword);
  // The step is spent even when the credentials came back empty, so a second try needs a new
  // authenticator.
  --m_nStepsLeft;
  return credentials;
}
