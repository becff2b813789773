#include "platform/network/RtConnectionManager.h"

#include "platform/network/RtConnectorThreadProxy.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtDetectionConnector.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtTransportInterface.h"

RtResult CRtConnectionManager::CreateConnectionClient(uint32_t aType, IRtConnector*& aConClient,
                                                      int32_t aThreadStrategy) {
  RT_ASSERTE_RETURN(!aConClient, RT_ERROR_INVALID_ARG);
  // Connection-level types have no connector here. The base types 0x8000 and 0x8001 also carry a
  // bit of the connection-level mask, so the base factory is asked first.
  IRtConnector* lower = nullptr;
  RtResult rv = CreateBaseConnector(aType, lower);
  if (rv != RT_OK) return rv;
  aConClient = new CRtConnectorThreadProxy(aType, aThreadStrategy, lower);
  aConClient->AddReference();
  lower->ReleaseReference();  // the proxy holds it now
  return RT_OK;
}

RtResult CRtConnectionManager::CreateBaseConnector(uint32_t aType, IRtConnector*& aConnector) {
  switch (aType) {
    case RT_CONNECTION_TYPE_DETECTION: {
      auto* detection = new CRtDetectionConnector;
      detection->AddReference();
      detection->AddConnection(RT_CONNECTION_TYPE_PROXY_TCP, CRtInetAddr());
      detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr());
      aConnector = detection;
      return RT_OK;
    }
    case RT_CONNECTION_TYPE_TCP:
    case RT_CONNECTION_TYPE_UDP:
    case 4:
    case 8:
    case 12:
    case RT_CONNECTION_TYPE_PROXY_TCP: {
      auto* wrapper = new CRtConnectorWrapper;
      wrapper->AddReference();
      RtResult rv = wrapper->Init(aType);
      if (rv != RT_OK) {
        wrapper->ReleaseReference();
        return rv;
      }
      aConnector = wrapper;
      return RT_OK;
    }
    default:
      RT_LOG_ERROR("CRtConnectionManager::CreateBaseConnector, wrong type=" << aType);
      return RT_ERROR_INVALID_ARG;
  }
}
