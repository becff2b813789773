/*
 * Creates URLs and HTTP server acceptors and returns them through the caller's smart pointer.
 */
#include "platform/network/RtChannelManager.h"

#include "platform/network/RtChannelHttpServerAcceptor.h"

RtResult CRtChannelManager::CreateUrl(CRtAutoPtr<CRtHttpUrl>& aUrl, const CRtString& aText) {
  RT_ASSERTE(!aUrl.Get());
  CRtAutoPtr<CRtHttpUrl> url(new CRtHttpUrl);
  // On a parse failure aUrl stays untouched and the local pointer drops the new object.
  if (!url->Init(aText)) return RT_ERROR_FAILURE;
  aUrl = url;
  return RT_OK;
}

RtResult CRtChannelManager::CreateChannelHttpServerAcceptor(CRtAutoPtr<CRtChannelHttpServerAcceptor>& aAcceptor) {
  RT_ASSERTE(!aAcceptor.Get());
  aAcceptor = new CRtChannelHttpServerAcceptor;
  return RT_OK;
}
