#pragma once
// The loopback conference servers of the multi-process meeting tests, in the test's process on
// its network thread and the real clock: one conference's servers as the loopback company runs
// them, and a second access server that names the same session server. Participants of the first reach the session
// server directly over reliable TCP, or through a lossy UDP relay; participants of the second
// directly too, or through a TCP relay that the test can cut.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "servers/conference/AccessServer.h"
#include "servers/conference/ConferenceServers.h"
#include "servers/conference/MeetingServerHost.h"
#include "testing/LossyRelay.h"

class CRtThread;

namespace testkit {

// As the app's servers do, the session server takes a client only with the key the site hands its
// uid (ParticipantKey): the test gives it the meeting's secret, or a site that holds its meetings
// here gives it each meeting's.
class LoopbackConferenceServers : public MeetingServerHost {
 public:
  struct Routes {
    // Not 0: the first access server's participants go through a lossy UDP relay with this seed.
    uint64_t lossySeed = 0;
    double lossRate = 0.05;
    // Not 0: the second access server's participants go through a TCP relay with this seed.
    uint64_t cutterSeed = 0;
  };

  explicit LoopbackConferenceServers(const std::string& aConfId);
  ~LoopbackConferenceServers() override;
  LoopbackConferenceServers(const LoopbackConferenceServers&) = delete;
  LoopbackConferenceServers& operator=(const LoopbackConferenceServers&) = delete;

  // The server's block cache goes under the process's home. False when a server or relay could
  // not start.
  bool Start(const Routes& aRoutes);
  // Stops the servers and the relays and lets the network thread finish what they left.
  void Stop();
  // The session server takes a client only with the key the site hands its uid (ParticipantKey).
  void AdmitOnlyKeysOf(const std::string& aMeetingSecret);
  // That key, for a participant that joins without the site's configuration.
  std::string KeyOf(uint32_t aUid) const;
  // A meeting the site creates is held here, with its secret: the servers hold one conference, so
  // the site's latest meeting is the one they serve. The first access server's list.
  std::string OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId, const std::string& aMeetingSecret) override;
  void CloseMeeting(uint32_t) override {}

  // "127.0.0.1:PORT" of an access server, as a join's server list names it.
  std::string FirstAccessList() { return m_servers.AccessList(); }
  std::string SecondAccessList() { return m_servers.AccessListOf(m_secondAccess); }

  CRtThread* NetworkThread() const { return m_servers.NetworkThread(); }
  // Used on the network thread.
  SessionServer& Session() { return m_servers.Session(); }
  DempConferenceServer& Server() { return m_servers.Server(); }
  // Null unless the routes asked for them.
  LossyRelay* Lossy() { return m_lossy.get(); }
  LossyRelay* Cutter() { return m_cutter.get(); }

 private:
  ConferenceServers m_servers;
  mutable std::mutex m_secretMutex;
  std::string m_secret;
  AccessServer m_secondAccess;
  std::unique_ptr<LossyRelay> m_lossy;
  std::unique_ptr<LossyRelay> m_cutter;
};

}  // namespace testkit
