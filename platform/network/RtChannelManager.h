#pragma once
// Makes the objects of the HTTP channel layer: URLs and HTTP server acceptors. Client channels
// are constructed by their users from a URL and an optional proxy.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtHttpUrl.h"
#include "platform/network/RtSingleton.h"

class CRtChannelHttpServerAcceptor;

class CRtChannelManager {
 public:
  static CRtChannelManager* Instance() { return CRtSingletonT<CRtChannelManager>::Instance(); }

  // 0 and a new URL; 10001 when the text is no valid URL.
  RtResult CreateUrl(CRtAutoPtr<CRtHttpUrl>& aUrl, const CRtString& aText);
  // 0 and a new acceptor.
  RtResult CreateChannelHttpServerAcceptor(CRtAutoPtr<CRtChannelHttpServerAcceptor>& aAcceptor);

 private:
  friend class CRtSingletonT<CRtChannelManager>;
  CRtChannelManager() = default;
};
