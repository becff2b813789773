#pragma once
// Makes the objects of the HTTP channel layer. This is the part the proxy connectors need: URLs.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtHttpUrl.h"
#include "platform/network/RtSingleton.h"

class CRtChannelManager {
 public:
  static CRtChannelManager* Instance() { return CRtSingletonT<CRtChannelManager>::Instance(); }

  // 0 and a new URL; 10001 when the text is no valid URL. An "https" URL without a port gets 443.
  RtResult CreateUrl(CRtAutoPtr<CRtHttpUrl>& aUrl, const CRtString& aText);

 private:
  friend class CRtSingletonT<CRtChannelManager>;
  CRtChannelManager() = default;
};
