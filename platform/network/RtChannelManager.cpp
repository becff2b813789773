#include "platform/network/RtChannelManager.h"

RtResult CRtChannelManager::CreateUrl(CRtAutoPtr<CRtHttpUrl>& aUrl, const CRtString& aText) {
  CRtAutoPtr<CRtHttpUrl> url(new CRtHttpUrl);
  if (!url->Init(aText)) return RT_ERROR_FAILURE;
  aUrl = url;
  return RT_OK;
}
