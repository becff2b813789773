/*
 * Starts outgoing connection attempts over reliable TCP or RUDP and accepts incoming ones,
 * delivering both to sinks given by the caller. An attempt is kept in a map keyed by its sink from
 * the moment it starts until it is cancelled or forgotten, so the sink pointer doubles as the
 * handle for cancelling. Listening uses one stored sink, which must be set before an acceptor
 * starts, and each accepted transport is wrapped in a connection object before it reaches that
 * sink. Acceptors and attempts are reference counted, with the provider's containers holding them
 * while they are active.
 */
#include "platform/connprovider/ConectionProvider.h"

#include "platform/connprovider/Connection.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtDetectionConnectorInterface.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtTransportInterface.h"

namespace {
// The connection type of a protocol type; 0 for one the provider cannot connect.
uint32_t ConnectionTypeOf(uint8_t protocol) {
  if (protocol == NET_PROTOCOL_TCP) return CRtConnectionManager::CTYPE_RELIABLE_TCP;
  if (protocol == NET_PROTOCOL_UDP) return CRtConnectionManager::CTYPE_RUDP;
  return 0;
}
}  // namespace

CConectionProvider* GetConnectionProvider() { return CRtSingletonT<CConectionProvider>::Instance(); }

CConectionProvider::CConectionProvider() { RT_LOG_INFO("CConectionProvider" << " this=" << static_cast<void*>(this)); }

CConectionProvider::~CConectionProvider() {
  RT_LOG_DEBUG("~CConectionProvider");
  // Outstanding attempts are cancelled while the map still holds its references, so each connector
  // exists throughout its own Cancel call.
  for (auto& entry : m_pending) entry.second->Cancel();
  m_pending.clear();
  StopListen(RT_OK);
}

RtResult CConectionProvider::Connect(IConnProviderSink* pSink, const std::vector<ServerAddr>& aAddresses,
                                     CRtTimeValue* aTimeout, int aSync) {
  RT_LOG_INFO("CConectionProvider::Connect, pSink=" << static_cast<void*>(pSink) << ",address aNumber="
                                                    << uint32_t(aAddresses.size()) << ",aSync=" << aSync);
  RT_ASSERTE_RETURN(pSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(!aAddresses.empty(), RT_ERROR_INVALID_ARG);
  return StartConnect(pSink, aAddresses, aTimeout, aSync);
}

// The single address is checked strictly here, then passed on as a list of one. In the list
// overload an unusable entry is skipped rather than refused, as long as another one remains.
RtResult CConectionProvider::Connect(IConnProviderSink* pSink, const ServerAddr& aAddresses, CRtTimeValue* aTimeout,
                                     int aSync) {
  RT_LOG_INFO("CConectionProvider::Connect, pSink=" << static_cast<void*>(pSink) << ",aSync=" << aSync);
  RT_ASSERTE_RETURN(pSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(aAddresses.nType != NET_PROTOCOL_NONE && aAddresses.nPort && !aAddresses.strIP.empty(),
                    RT_ERROR_INVALID_ARG);
  return StartConnect(pSink, {aAddresses}, aTimeout, aSync);
}

RtResult CConectionProvider::StartConnect(IConnProviderSink* pSink, const std::vector<ServerAddr>& aAddresses,
                                          CRtTimeValue* aTimeout, int aSync) {
  // A sink can have one attempt at a time, because it is the map key. A second call returns
  // RT_ERROR_FOUND until the first entry is removed by CancelConnect or ForgetConnect.
  if (m_pending.count(pSink)) return RT_ERROR_FOUND;
  // An address of another protocol type cannot be connected: it is left out, and a list with no
  // address left is refused at once instead of waiting for a race that never starts.
  std::vector<std::pair<uint32_t, CRtInetAddr>> targets;
  for (const ServerAddr& addr : aAddresses) {
    const uint32_t type = ConnectionTypeOf(addr.nType);
    if (type == CRtConnectionManager::CTYPE_RELIABLE_TCP) {
      RT_LOG_INFO("CConectionProvider::Connect, use reliable tcp." << " this=" << static_cast<void*>(this));
    } else if (type == CRtConnectionManager::CTYPE_RUDP) {
      RT_LOG_INFO("CConectionProvider::Connect, use rudp.");
    } else {
      RT_LOG_INFO("CConectionProvider::Connect, WRONG CONNECTION type");
      continue;
    }
    CRtInetAddr inet;
    // An address that cannot be parsed is skipped like one of the wrong type. For example, a list
    // of one TCP, one NET_PROTOCOL_TCPMT and one UDP address yields two targets, since TCPMT maps
    // to 0; if the UDP address then fails to parse, one target is left and the attempt still goes
    // ahead.
    if (RT_FAILED(inet.Set(addr.strIP.c_str(), addr.nPort))) continue;
    targets.emplace_back(type, inet);
  }
  if (targets.empty()) return RT_ERROR_INVALID_ARG;

  IRtConnector* made = nullptr;
  if (RtResult result = CRtConnectionManager::Instance()->CreateDetectionConnector(made); RT_FAILED(result))
    return result;
  CRtAutoPtr<CConnector> connector(new CConnector(this, made, pSink));
  made->ReleaseReference();  // the connector holds it now
  // Addresses can only be added through the detection interface. If the cast fails, nothing has
  // been put in the map yet, and the local pointer drops the connector on return.
  auto* detector = dynamic_cast<IRtDetectionConnector*>(made);
  RT_ASSERTE_RETURN(detector, RT_ERROR_FAILURE);
  for (const auto& [type, inet] : targets) detector->AddConnection(type, inet);
  // The entry is stored before the attempt starts, so an outcome reported during the start call
  // already finds it. The local reference keeps the connector alive even if that outcome removes
  // the entry.
  m_pending[pSink] = connector;
  // The flag is inverted here: aSync of 0 passes 1, and any other value passes 0.
  detector->StartDetectionConnect(connector.Get(), aTimeout, aSync == 0 ? 1 : 0, nullptr);
  return RT_OK;
}

RtResult CConectionProvider::CancelConnect(IConnProviderSink* pSink, const char* address) {
  RT_LOG_INFO("CConectionProvider::CancelConnect, pSink=" << static_cast<void*>(pSink)
                                                          << ",address=" << (address ? address : ""));
  auto found = m_pending.find(pSink);
  if (found == m_pending.end()) return RT_ERROR_NOT_FOUND;
  // This extra reference keeps the connector alive once its entry is erased. Erasing before Cancel
  // also means the sink is already free for a new Connect while the cancellation runs.
  CRtAutoPtr<CConnector> connector = found->second;
  m_pending.erase(found);
  connector->Cancel();
  return RT_OK;
}

// The connector is compared as well as the sink, because the sink may have cancelled and connected
// again since. A late call from the old connector then leaves the newer attempt in place.
void CConectionProvider::ForgetConnect(IConnProviderSink* sink, CConnector* connector) {
  auto found = m_pending.find(sink);
  if (found != m_pending.end() && found->second.Get() == connector) m_pending.erase(found);
}

RtResult CConectionProvider::SetSock5Proxy(const CRtString& proxy, int type, const CRtString& user,
                                           const CRtString& password) {
  RT_LOG_INFO("CConectionProvider::SetSock5Proxy" << " Proxy = " << proxy << " Type = " << type);
  CRtAutoPtr<CRtHttpProxyInfo> info;
  const bool made =
      CRtHttpProxyManager::Instance()->CreateProxyInfo(proxy, CRtHttpProxyInfo::PROXY_TYPE(type), info);
  // The object is tested before the result flag, so user name and password are written whenever an
  // object came back, even if the call then returns RT_ERROR_FAILURE.
  RT_ASSERTE_RETURN(info.Get() != nullptr, RT_ERROR_NULL_POINTER);
  info->SetUserName(user);
  info->SetPassword(password);
  RT_ASSERTE_RETURN(made, RT_ERROR_FAILURE);
  return RT_OK;
}

RtResult CConectionProvider::StartServer(const ServerAddr& addr, IConnProviderSink* sink) {
  if (!sink) return RT_ERROR_INVALID_ARG;
  if (m_listenSink) return RT_ERROR_ALREADY_INITIALIZED;
  // The sink must be stored first, since StartListen refuses to run without one and an accepted
  // connection is delivered to it.
  m_listenSink = sink;
  if (addr.nType != NET_PROTOCOL_ALL) return StartListen(addr);
  RtResult result = ListenTcp_i(addr, false);
  if (RT_FAILED(result)) {
    RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
    return result;
  }
  result = ListenUdp_i(addr);
  if (RT_FAILED(result)) RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
  return result;
}

// Can be called again after StartServer to listen on further addresses with the same sink.
// NET_PROTOCOL_ALL is split up in StartServer and is not handled here.
RtResult CConectionProvider::StartListen(const ServerAddr& addr) {
  if (!m_listenSink) return RT_ERROR_NOT_INITIALIZED;
  switch (addr.nType) {
    case NET_PROTOCOL_TCPMT: return ListenTcp_i(addr, true);
    case NET_PROTOCOL_TCP: return ListenTcp_i(addr, false);
    case NET_PROTOCOL_UDP: return ListenUdp_i(addr);
    default:
      RT_LOG_ERROR("CConectionProvider::StartListen, invalid argument!" << " this=" << static_cast<void*>(this));
      return RT_ERROR_FAILURE;
  }
}

RtResult CConectionProvider::ListenTcp_i(const ServerAddr& addr, bool extraAcceptor) {
  // There is at most one TCP acceptor, so the previous one is stopped before its replacement is
  // created. If a later step fails, no TCP acceptor remains. UDP acceptors accumulate instead.
  if (m_tcpAcceptor.Get()) m_tcpAcceptor->StopListen(RT_OK);
  m_tcpAcceptor = nullptr;
  IRtAcceptor* made = nullptr;
  RtResult result = CRtConnectionManager::Instance()->CreateConnectionServer(CRtConnectionManager::CTYPE_RELIABLE_TCP,
                                                                             made, 0, extraAcceptor ? 1 : 0);
  if (RT_FAILED(result)) {
    RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
    return result;
  }
  CRtAutoPtr<IRtAcceptor> acceptor(made);
  // The creator's reference is given up only after the smart pointer has taken its own; in the
  // opposite order the count could reach zero in between.
  made->ReleaseReference();
  CRtInetAddr inet;
  result = inet.Set(addr.strIP.c_str(), addr.nPort);
  if (RT_SUCCEEDED(result)) result = acceptor->StartListen(this, inet);
  if (RT_FAILED(result)) {
    RT_LOG_ERROR("CConectionProvider::ListenTcp_i failed.");
    return result;
  }
  m_tcpAcceptor = acceptor;
  return RT_OK;
}

RtResult CConectionProvider::ListenUdp_i(const ServerAddr& addr) {
  IRtAcceptor* made = nullptr;
  RtResult result = CRtConnectionManager::Instance()->CreateConnectionServer(CRtConnectionManager::CTYPE_RUDP, made);
  if (RT_FAILED(result)) return result;
  CRtAutoPtr<IRtAcceptor> acceptor(made);
  made->ReleaseReference();
  CRtInetAddr inet;
  result = inet.Set(addr.strIP.c_str(), addr.nPort);
  if (RT_SUCCEEDED(result)) result = acceptor->StartListen(this, inet);
  if (RT_FAILED(result)) {
    RT_LOG_ERROR("CConectionProvider::ListenUdp_i failed.");
    return result;
  }
  // Only an acceptor that is really listening is added, so StopListen never meets a half-started
  // one. One that failed is released with the local pointer.
  m_udpAcceptors.push_back(acceptor);
  return RT_OK;
}

RtResult CConectionProvider::StopListen(RtResult reason) {
  // A failed TCP stop is logged but does not end the shutdown: the acceptor is still dropped, the
  // UDP ones are stopped, and the caller gets RT_OK.
  if (m_tcpAcceptor.Get() && RT_FAILED(m_tcpAcceptor->StopListen(reason)))
    RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
  m_tcpAcceptor = nullptr;
  for (auto& acceptor : m_udpAcceptors) acceptor->StopListen(reason);
  m_udpAcceptors.clear();
  return RT_OK;
}

void CConectionProvider::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  if (RT_FAILED(aReason) || !aTrpt) return;
  // The local pointer holds the connection only for the duration of this call, so a sink that
  // wants to keep it must take its own reference inside OnConnectionReady.
  CRtAutoPtr<CConnection> connection(new CConnection(aTrpt));
  if (m_listenSink) m_listenSink->OnConnectionReady(RT_OK, connection.Get(), nullptr);
}
