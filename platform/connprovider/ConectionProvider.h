#pragma once

#include <map>
#include <vector>

#include "platform/connprovider/Connector.h"
#include "platform/connprovider/IConnProvider.h"
#include "platform/network/RtAutoPtr.h"

class IRtAcceptor;

// The one connection provider of the process: reliable UDP (protocol type 1) and reliable TCP
// (type 2) connections to servers through the connection manager, and listeners for a server side.
class CConectionProvider : public IConnProvider, public IRtAcceptorConnectorSink {
 public:
  CConectionProvider();
  ~CConectionProvider() override;

  RtResult StartServer(const ServerAddr& addr, IConnProviderSink* sink) override;
  RtResult StartListen(const ServerAddr& addr) override;
  RtResult StopListen(RtResult reason) override;
  RtResult Connect(IConnProviderSink* pSink, const std::vector<ServerAddr>& aAddresses, CRtTimeValue* aTimeout,
                   int aSync) override;
  RtResult Connect(IConnProviderSink* pSink, const ServerAddr& aAddresses, CRtTimeValue* aTimeout,
                   int aSync) override;
  RtResult CancelConnect(IConnProviderSink* pSink, const char* address) override;
  RtResult SetSock5Proxy(const CRtString& proxy, int type, const CRtString& user, const CRtString& password) override;

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  // A connector delivered its outcome: its entry goes, unless the sink has connected again since.
  void ForgetConnect(IConnProviderSink* sink, CConnector* connector);

 private:
  RtResult StartConnect(IConnProviderSink* pSink, const std::vector<ServerAddr>& aAddresses, CRtTimeValue* aTimeout,
                        int aSync);
  RtResult ListenTcp_i(const ServerAddr& addr, bool extraAcceptor);
  RtResult ListenUdp_i(const ServerAddr& addr);

  IConnProviderSink* m_listenSink = nullptr;
  CRtAutoPtr<IRtAcceptor> m_tcpAcceptor;
  std::vector<CRtAutoPtr<IRtAcceptor>> m_udpAcceptors;
  std::map<IConnProviderSink*, CRtAutoPtr<CConnector>> m_pending;
};

// The process's provider.
CConectionProvider* GetConnectionProvider();
