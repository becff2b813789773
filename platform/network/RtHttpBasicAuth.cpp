/*
 * Builds Basic credentials from a user name and password, taking nothing from the challenge but
 * its scheme.
 */
#include "platform/network/RtHttpBasicAuth.h"

#include <strings.h>

#include "platform/network/RtBase64.h"
#include "platform/network/RtLog.h"

CRtString CRtHttpBasicAuth::Credentials(const CRtString& aUserName, const CRtString& aPassword) {
  // The receiver splits at the first colon, so a password may contain colons but a user name may
  // not. "user" and "pass" give "Basic dXNlcjpwYXNz".
  CRtString pair = aUserName + ":" + aPassword;
  CRtString encoded;
  RtBase64Encode(reinterpret_cast<const unsigned char*>(pair.data()), pair.size(), encoded);
  return "Basic " + encoded;
}

CRtString CRtHttpBasicAuth::do_GenerateCredentials(IRtChannelHttpClient* aChannel, const CRtString& aChallenge,
                                                   const CRtString& aUserName, const CRtString& aPassword) {
  RT_ASSERTE_RETURN(aChannel, CRtString());
  RT_LOG_DEBUG("CRtHttpBasicAuth::do_GenerateCredentials, Username=" << aUserName
                                                                     << " this=" << static_cast<const void*>(this));
  // Compares five letters only, because parameters such as the realm follow the scheme.
  if (aUserName.empty() || strncasecmp(aChallenge.c_str(), "Basic", 5) != 0) return CRtString();
  return Credentials(aUserName, aPassword);
}
