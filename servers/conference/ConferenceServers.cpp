/*
 * Starts, joins up and tears down the servers of one conference, doing the work on the network
 * thread through RunOn, whichever thread calls. Start opens the cache before the servers that use
 * it, and StartGateway has an effect only after a successful Start. Results come back through
 * captured locals, as RunOn returns after the work is done.
 */
#include "servers/conference/ConferenceServers.h"

#include "platform/network/RtRunOn.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

ConferenceServers::ConferenceServers(std::string aConfId, std::string aCacheFolder)
    : m_confId(std::move(aConfId)),
      m_cacheFolder(std::move(aCacheFolder)),
      m_network(CRtThreadManager::Instance()->GetDefaultNetworkThread()) {}

ConferenceServers::~ConferenceServers() { Stop(); }

bool ConferenceServers::Start() {
  bool started = false;
  // The cache belongs to the thread that opens it (its folders, its statistics timer, its
  // teardown): that is the network thread the servers use it on, whatever thread starts them.
  RunOn(m_network, [&] {
    if (m_cache.Initialize(m_cacheFolder, 64, 64, false) != RT_OK) return;
    m_cacheOpen = true;
    // Each server picks a free port of its own. If one fails, the cache stays open and m_server
    // null until Stop cleans up.
    started = m_access.Start(0) == RT_OK && m_session.Start(0) == RT_OK;
    if (!started) return;
    m_server = std::make_unique<DempConferenceServer>(m_confId, &m_cache);
    m_server->Attach(m_session);
    for (const ServerAddr& address : m_session.Addresses())
      if (address.nType == NET_PROTOCOL_TCP) m_access.SetDataServers({address});
  });
  return started;
}

void ConferenceServers::StartGateway() {
  RunOn(m_network, [&] {
    if (m_gateway || !m_server) return;
    m_gateway = std::make_unique<MediaGateway>(m_server->GetConf(), kGatewayUid);
    m_gateway->Connect();
  });
}

void ConferenceServers::AdmitOnlyKeysOf(const std::string& aMeetingSecret) {
  RunOn(m_network, [&] { m_session.AdmitOnlyKeysOf(aMeetingSecret); });
}

void ConferenceServers::Stop() {
  RunOn(m_network, [&] {
    // The gateway was built on the server's conference, so it goes first; the conference server
    // goes before the session server it is attached to.
    m_gateway.reset();
    if (m_server) m_server->Stop();
    m_server.reset();
    m_access.Stop();
    m_session.Stop();
  });
  // Objects whose deletion was put off are deleted here, before the next step closes the cache.
  RunDeferredDeletions({m_network});
  RunOn(m_network, [&] {
    // The flag lets Stop run again, as it does from the destructor, without closing the cache
    // twice.
    if (m_cacheOpen) m_cache.UnInitialize();
    m_cacheOpen = false;
  });
}

std::string ConferenceServers::AccessListOf(AccessServer& aAccess) {
  std::string list;
  RunOn(m_network, [&] {
    for (const ServerAddr& address : aAccess.Addresses())
      if (address.nType == NET_PROTOCOL_TCP) list = "127.0.0.1:" + std::to_string(address.nPort);
  });
  return list;
}

std::vector<ServerAddr> ConferenceServers::SessionAddresses() {
  std::vector<ServerAddr> addresses;
  RunOn(m_network, [&] { addresses = m_session.Addresses(); });
  return addresses;
}
