#include "testing/conference/LoopbackConferenceServers.h"

#include <cstdlib>

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"

namespace testkit {

LoopbackConferenceServers::LoopbackConferenceServers(const std::string& aConfId)
    : m_confId(aConfId), m_network(CRtThreadManager::Instance()->GetDefaultNetworkThread()) {}

LoopbackConferenceServers::~LoopbackConferenceServers() { Stop(); }

bool LoopbackConferenceServers::Start(const Routes& aRoutes) {
  const char* home = std::getenv("HOME");
  if (!home || m_cache.Initialize(std::string(home) + "/server-cache", 64, 64, false) != RT_OK) return false;
  m_cacheOpen = true;
  bool started = true;
  std::vector<ServerAddr> session;
  RunOn(m_network, [&] {
    started = m_access.Start(0) == RT_OK && m_secondAccess.Start(0) == RT_OK && m_session.Start(0) == RT_OK;
    m_server = std::make_unique<DempConferenceServer>(m_confId, &m_cache);
    m_server->Attach(m_session);
    session = m_session.Addresses();
  });
  if (!started) return false;
  ServerAddr tcp, udp;
  for (const ServerAddr& address : session) (address.nType == NET_PROTOCOL_UDP ? udp : tcp) = address;
  ServerAddr first = tcp, second = tcp;
  if (aRoutes.lossySeed) {
    m_lossy = std::make_unique<LossyRelay>(aRoutes.lossySeed);
    LossyRelay::Impairments impairments;
    impairments.lossRate = aRoutes.lossRate;
    impairments.delayMs = 1;
    m_lossy->SetImpairments(impairments);
    first = udp;
    first.nPort = m_lossy->Start(LossyRelay::Protocol::kUdp, "127.0.0.1", udp.nPort);
    if (!first.nPort) return false;
  }
  if (aRoutes.cutterSeed) {
    m_cutter = std::make_unique<LossyRelay>(aRoutes.cutterSeed);
    second.nPort = m_cutter->Start(LossyRelay::Protocol::kTcp, "127.0.0.1", tcp.nPort);
    if (!second.nPort) return false;
  }
  RunOn(m_network, [&] {
    m_access.SetDataServers({first});
    m_secondAccess.SetDataServers({second});
  });
  return true;
}

void LoopbackConferenceServers::Stop() {
  RunOn(m_network, [&] {
    if (m_server) m_server->Stop();
    m_server.reset();
    m_access.Stop();
    m_secondAccess.Stop();
    m_session.Stop();
  });
  RunDeferredDeletions({m_network});
  m_lossy.reset();
  m_cutter.reset();
  if (m_cacheOpen) m_cache.UnInitialize();
  m_cacheOpen = false;
}

std::string LoopbackConferenceServers::AccessList(AccessServer& aAccess) {
  std::string list;
  RunOn(m_network, [&] {
    for (const ServerAddr& address : aAccess.Addresses())
      if (address.nType == NET_PROTOCOL_TCP) list = "127.0.0.1:" + std::to_string(address.nPort);
  });
  return list;
}

}  // namespace testkit
