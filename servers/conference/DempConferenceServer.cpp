#include "servers/conference/DempConferenceServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

namespace {

uint16_t FreeLoopbackPort(int aKind) {
  const int probe = ::socket(AF_INET, aKind | SOCK_CLOEXEC, 0);
  if (probe < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  uint16_t port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

}  // namespace

DempConferenceServer::DempConferenceServer(const std::string& aConfId, CMemFileCache* aCache)
    : m_conf(new DempServerConf(aConfId, aCache)) {}

DempConferenceServer::~DempConferenceServer() { Stop(); }

uint16_t DempConferenceServer::Start(uint32_t aConnectionType, uint16_t aPort) {
  if (m_acceptor) return 0;
  const bool udp = CRtConnectionManager::IsReliableUdp(aConnectionType);
  const uint16_t port = aPort ? aPort : FreeLoopbackPort(udp ? SOCK_DGRAM : SOCK_STREAM);
  if (port == 0) return 0;
  if (CRtConnectionManager::Instance()->CreateConnectionServer(aConnectionType, m_acceptor) != RT_OK) return 0;
  if (m_acceptor->StartListen(this, CRtInetAddr("127.0.0.1", port)) != RT_OK) {
    m_acceptor->ReleaseReference();
    m_acceptor = nullptr;
    return 0;
  }
  RT_LOG_INFO("DempConferenceServer::Start, confid=" << m_conf->GetConfId() << ", port=" << port);
  return port;
}

void DempConferenceServer::Stop() {
  if (m_acceptor) {
    m_acceptor->StopListen(RT_OK);
    m_acceptor->ReleaseReference();
    m_acceptor = nullptr;
  }
  for (auto& [handle, peer] : m_conf->GetPeers()) peer->ClearBuffers(false);
  m_conf->GetPeers().clear();
  for (auto& link : m_links) link->Disconnect(RT_OK);
  m_links.clear();
}

void DempConferenceServer::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  if (aReason != RT_OK || !aTrpt) return;
  CRtAutoPtr<DempPeerLink> link(new DempPeerLink(aTrpt));
  m_links.push_back(link);
  m_conf->AddClient(link.Get());
}
