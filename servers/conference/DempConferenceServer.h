#pragma once
// The loopback conference's data-exchange server: listens for reliable-UDP or reliable-TCP
// connections and joins every client to one conference. Used on the thread that started it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "servers/conference/DempPeerLink.h"
#include "servers/conference/DempServerConf.h"

class CMemFileCache;

class DempConferenceServer : public IRtAcceptorConnectorSink {
 public:
  DempConferenceServer(const std::string& aConfId, CMemFileCache* aCache);
  ~DempConferenceServer() override;

  // Listens on 127.0.0.1 at the port (0: one the system had free); the port, or 0 on failure.
  uint16_t Start(uint32_t aConnectionType, uint16_t aPort = 0);
  void Stop();

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  DempServerConf& GetConf() { return *m_conf; }

 private:
  CRtAutoPtr<DempServerConf> m_conf;
  IRtAcceptor* m_acceptor = nullptr;
  std::vector<CRtAutoPtr<DempPeerLink>> m_links;
};
