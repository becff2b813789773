#pragma once
// The loopback servers of one conference, on the process's network thread and the real clock: a
// session server hosting the conference's data-exchange server, an access server that names it,
// and, once asked for, the media gateway (audio mixing, conversion of shared documents).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "servers/conference/AccessServer.h"
#include "servers/conference/DempConferenceServer.h"
#include "servers/conference/MediaGateway.h"
#include "servers/conference/MeetingServerHost.h"
#include "servers/conference/SessionServer.h"

class CRtThread;

class ConferenceServers {
 public:
  // The gateway's uid in the conference, which the site gives no attendee.
  static constexpr uint16_t kGatewayUid = MeetingServerHost::kGatewayUid;

  // aConfId is the data exchange's conference id ("SITE-MEETING"); the block cache lives in
  // aCacheFolder.
  ConferenceServers(std::string aConfId, std::string aCacheFolder);
  ~ConferenceServers();
  ConferenceServers(const ConferenceServers&) = delete;
  ConferenceServers& operator=(const ConferenceServers&) = delete;

  // False when the cache or a server could not start.
  bool Start();
  // Connects the media gateway to the conference.
  void StartGateway();
  // From now on the session server takes a client only for the uid whose key of the meeting's
  // secret it gives (ParticipantKey).
  void AdmitOnlyKeysOf(const std::string& aMeetingSecret);
  // Stops the gateway and the servers and lets the network thread finish what they left.
  void Stop();

  // "127.0.0.1:PORT" of the access server, as a join's server list names it.
  std::string AccessList() { return AccessListOf(m_access); }
  // The same of another access server on the network thread.
  std::string AccessListOf(AccessServer& aAccess);
  // The session server's addresses, for a road of the clients' own to it.
  std::vector<ServerAddr> SessionAddresses();

  CRtThread* NetworkThread() const { return m_network; }
  const std::string& ConfId() const { return m_confId; }
  // Used on the network thread.
  AccessServer& Access() { return m_access; }
  SessionServer& Session() { return m_session; }
  DempConferenceServer& Server() { return *m_server; }
  // Null until the gateway started.
  MediaGateway* Gateway() { return m_gateway.get(); }

 private:
  std::string m_confId;
  std::string m_cacheFolder;
  CRtThread* m_network;
  CMemFileCacheThreadProxy m_cache;
  bool m_cacheOpen = false;
  AccessServer m_access;
  SessionServer m_session;
  std::unique_ptr<DempConferenceServer> m_server;
  std::unique_ptr<MediaGateway> m_gateway;
};
