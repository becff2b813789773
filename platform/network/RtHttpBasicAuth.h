#pragma once
// HTTP Basic credentials: the user name and password in Base64.

#include "platform/network/RtHttpAuthenticator.h"

class CRtHttpBasicAuth : public CRtHttpAuthSteps {
 public:
  bool ShouldSaveScheme() override { return true; }
  CRtString GetScheme() override { return "Basic"; }
  // "Basic " and the Base64 form of "user:password".
  static CRtString Credentials(const CRtString& aUserName, const CRtString& aPassword);

 protected:
  CRtString do_GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                   const CRtString& aUserName, const CRtString& aPassword) override;
};
