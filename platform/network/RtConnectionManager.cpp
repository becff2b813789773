/*
 * Builds connectors and acceptors from the bits of a connection type. The public calls make the
 * lower object through the private helpers and put a thread proxy around it; the family helpers in
 * turn first ask the base helpers for the transport named by the low 16 bits. A helper that
 * succeeds hands out an object carrying one reference, which its caller gives up once the next
 * wrapper is built. On failure the helpers return an error and leave the output pointer as it was,
 * so the caller has nothing to release. The manager has no per-connection state of its own.
 */
#include "platform/network/RtConnectionManager.h"

#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtAcceptorThreadProxy.h"
#include "platform/network/RtAcceptorUdp.h"
#include "platform/network/RtConnAcceptorT.h"
#include "platform/network/RtConnConnectorT.h"
#include "platform/network/RtConnRlbTcpClient.h"
#include "platform/network/RtConnRlbTcpServer.h"
#include "platform/network/RtConnectorThreadProxy.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtDetectionConnector.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpConnClient.h"
#include "platform/network/RtRudpConnServer.h"
#include "platform/network/RtTransportInterface.h"

CRtConnectionManager::CRtConnectionManager() {
  RT_LOG_DEBUG("CRtConnectionManager" << " this=" << static_cast<const void*>(this));
}

CRtConnectionManager::~CRtConnectionManager() {
  RT_LOG_DEBUG("~CRtConnectionManager" << " this=" << static_cast<const void*>(this));
}

// The network thread manager is brought up first, so it exists before this factory hands out
// anything.
CRtConnectionManager* CRtConnectionManager::Instance() {
  CRtNetworkThreadManager::Instance();
  return CRtSingletonT<CRtConnectionManager>::Instance();
}

RtResult CRtConnectionManager::CreateConnectionClient(uint32_t aType, IRtConnector*& aConClient,
                                                      int32_t aThreadStrategy) {
  // The output pointer has to come in null: overwriting a live pointer would lose the reference it
  // stands for.
  RT_ASSERTE_RETURN(!aConClient, RT_ERROR_INVALID_ARG);
  // The base types 0x8000 and 0x8001 carry a bit of the connection-level mask but no family bit
  // above it; they stay reachable as the proxy and detection connectors.
  IRtConnector* lower = nullptr;
  // Example: 0x1E0001 has bits above the low 16 and goes to the family helper, while 0x8000 has
  // none and goes straight to the base helper.
  RtResult rv = (aType & 0xFFFF0000) != 0 ? CreateConnConnector(aType, lower) : CreateBaseConnector(aType, lower);
  if (rv != RT_OK) return rv;
  aConClient = new CRtConnectorThreadProxy(aType, aThreadStrategy, lower);
  aConClient->AddReference();
  lower->ReleaseReference();  // the proxy holds it now
  return RT_OK;
}

RtResult CRtConnectionManager::CreateConnectionServer(uint32_t aType, IRtAcceptor*& aAcceptor, int32_t aThreadStrategy,
                                                      int32_t aWeight) {
  RT_ASSERTE_RETURN(!aAcceptor, RT_ERROR_INVALID_ARG);
  IRtAcceptor* lower = nullptr;
  RtResult rv = IsConnectionLevel(aType) ? CreateConnAcceptor(aType, aWeight, lower) : CreateBaseAcceptor(aType, lower);
  if (rv != RT_OK) return rv;
  // The proxy is built while the reference from the helper still stands, and that reference is
  // dropped only afterwards. Releasing it earlier could destroy the lower acceptor before the
  // proxy has it.
  aAcceptor = new CRtAcceptorThreadProxy(aType, aThreadStrategy, aWeight, lower);
  aAcceptor->AddReference();
  lower->ReleaseReference();
  return RT_OK;
}

RtResult CRtConnectionManager::CreateDetectionConnector(IRtConnector*& aConClient) {
  RT_ASSERTE_RETURN(!aConClient, RT_ERROR_INVALID_ARG);
  aConClient = new CRtDetectionConnector;
  aConClient->AddReference();
  return RT_OK;
}

RtResult CRtConnectionManager::CreateBaseConnector(uint32_t aType, IRtConnector*& aConnector) {
  switch (aType) {
    case RT_CONNECTION_TYPE_DETECTION: {
      auto* detection = new CRtDetectionConnector;
      // Two candidates are added, TCP through a proxy and then direct TCP. Both get a default
      // address because this helper is told only the type, not a destination.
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
      // The reference is taken before Init, so the failure path can discard the wrapper by
      // releasing it. The output is set only after Init succeeded.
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

RtResult CRtConnectionManager::CreateBaseAcceptor(uint32_t aType, IRtAcceptor*& aAcceptor) {
  switch (aType) {
    case CTYPE_UDP:
      aAcceptor = new CRtAcceptorUdp;
      break;
    case CTYPE_TCP:
      aAcceptor = new CRtAcceptorTcp;
      break;
    default:
      RT_LOG_ERROR("CRtConnectionManager::CreateConnectionServer, wrong type=" << aType);
      return RT_ERROR_INVALID_ARG;
  }
  aAcceptor->AddReference();
  return RT_OK;
}

RtResult CRtConnectionManager::CreateConnConnector(uint32_t aType, IRtConnector*& aConnector) {
  IRtConnector* base = nullptr;
  // Masking strips the family bits: 0x1E0001 becomes 1, plain TCP, and 0x120002 becomes 2, UDP. An
  // unknown base type fails here, before the family is looked at.
  RtResult rv = CreateBaseConnector(aType & 0xFFFF, base);
  if (rv != RT_OK) return rv;
  if (IsReliableTcp(aType)) {
    aConnector = new CConnConnectorT<CRtConnRlbTcpClient>(base, aType, 0);
    aConnector->AddReference();
  } else if (IsReliableUdp(aType)) {
    aConnector = new CConnConnectorT<CRtRudpConnClient>(base, aType, 1);
    aConnector->AddReference();
  } else {
    RT_LOG_ERROR("CRtConnectionManager::CreateConnConnector, invalid type=" << aType);
    rv = RT_ERROR_INVALID_ARG;
  }
  // Runs on both paths. After a type that matches no family it gives up the base connector, which
  // would otherwise be leaked.
  base->ReleaseReference();
  return rv;
}

RtResult CRtConnectionManager::CreateConnAcceptor(uint32_t aType, int32_t aWeight, IRtAcceptor*& aAcceptor) {
  IRtAcceptor* base = nullptr;
  RtResult rv = CreateBaseAcceptor(aType & 0xFFFF, base);
  if (rv != RT_OK) return rv;
  if ((aType & CTYPE_PACKAGE_TCP) == CTYPE_PACKAGE_TCP) {
    auto* sink = new CConnAcceptorSinkT<CRtConnRlbTcpServer>;
    // Keeps a reference on the sink while the acceptor is being constructed, and drops it at the
    // end of this branch.
    CRtAutoPtr<CConnAcceptorSinkT<CRtConnRlbTcpServer>> holdSink(sink);
    aAcceptor = new CConnAcceptorT<CRtConnRlbTcpServer>(base, sink, aType, aWeight);
    aAcceptor->AddReference();
  } else if (IsReliableUdp(aType)) {
    // The cast holds because of the type check: CreateBaseAcceptor accepts only 1 and 2, and
    // IsReliableUdp requires the bit 0x2, so the base here is the UDP acceptor.
    static_cast<CRtAcceptorUdp*>(base)->SetRudpMode(true);
    auto* sink = new CConnAcceptorSinkT<CRtRudpConnServer>;
    CRtAutoPtr<CConnAcceptorSinkT<CRtRudpConnServer>> holdSink(sink);
    aAcceptor = new CConnAcceptorT<CRtRudpConnServer>(base, sink, aType, aWeight);
    aAcceptor->AddReference();
  } else {
    RT_LOG_ERROR("CRtConnectionManager::CreateConnAcceptor, invalid type=" << aType);
    rv = RT_ERROR_INVALID_ARG;
  }
  base->ReleaseReference();
  return rv;
}
