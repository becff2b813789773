/*
 * Turns the session server's client events into peers of the conference. A joining client gets a
 * session peer, kept by the client's address and handed to the conference, and later events are
 * passed to that peer. Attach starts the events and the timer; Stop ends both before it releases
 * the peers.
 */
#include "servers/conference/DempConferenceServer.h"

#include "platform/network/RtLog.h"

DempConferenceServer::DempConferenceServer(const std::string& aConfId, IMemFileCache* aCache)
    : m_conf(new DempServerConf(aConfId, aCache)) {}

DempConferenceServer::~DempConferenceServer() { Stop(); }

void DempConferenceServer::Attach(SessionServer& aServer) {
  Stop();
  m_server = &aServer;
  m_server->SetSink(this);
  m_timer.Schedule(this, CRtTimeValue(0, 100000));
}

void DempConferenceServer::OnTimer(CRtTimerWrapper*) { m_conf->OnTimer(); }

void DempConferenceServer::Stop() {
  m_timer.Cancel();
  // Without a sink, closing the clients below cannot call back into m_peers while it is cleared.
  if (m_server) m_server->SetSink(nullptr);
  for (auto& [handle, peer] : m_conf->GetPeers()) peer->ClearBuffers(false);
  // A released peer link disconnects its session peer, which closes the client's transports.
  m_conf->GetPeers().clear();
  m_peers.clear();
  m_server = nullptr;
}

void DempConferenceServer::OnClientJoin(SessionClient& aClient) {
  // A client of another session gets no entry in m_peers, so its later events find no peer and are
  // ignored.
  if (aClient.sessionId != m_conf->GetConfId()) return;
  RT_LOG_INFO("DempConferenceServer::OnClientJoin, confid=" << m_conf->GetConfId() << ", uid=" << aClient.userId);
  CRtAutoPtr<DempSessionPeer> peer(new DempSessionPeer(*m_server, aClient));
  m_peers[&aClient] = peer;
  m_conf->AddClient(peer.Get(), aClient.userId);
}

DempSessionPeer* DempConferenceServer::PeerOf(SessionClient& aClient) {
  auto found = m_peers.find(&aClient);
  return found == m_peers.end() ? nullptr : found->second.Get();
}

void DempConferenceServer::OnClientData(SessionClient& aClient, int, CRtMessageBlock* aPayload) {
  if (DempSessionPeer* peer = PeerOf(aClient)) peer->OnData(aPayload);
}

void DempConferenceServer::OnClientSend(SessionClient& aClient) {
  if (DempSessionPeer* peer = PeerOf(aClient)) peer->OnSend();
}

void DempConferenceServer::OnClientLeave(SessionClient& aClient, RtResult aReason) {
  auto found = m_peers.find(&aClient);
  if (found == m_peers.end()) return;
  // This reference keeps the peer alive through OnLeave once the map has dropped its own.
  CRtAutoPtr<DempSessionPeer> peer = found->second;
  m_peers.erase(found);
  // The peer link hears it and the conference releases what the client owned.
  peer->OnLeave(aReason);
}
