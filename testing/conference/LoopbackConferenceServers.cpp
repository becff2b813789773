/*
 * Sets up two access servers that lead to one session server, each directly or through a relay of
 * its own. Start brings the servers up first, because the relays need the session server's ports,
 * and only then tells the access servers which address to hand out. That work on the access
 * servers is run on the network thread, while the meeting secret has its own mutex.
 */
#include "testing/conference/LoopbackConferenceServers.h"

#include <cstdlib>

#include "platform/network/RtRunOn.h"
#include "platform/network/RtThread.h"
#include "servers/conference/ParticipantKey.h"

namespace testkit {

namespace {
std::string ServerCacheFolder() {
  const char* home = std::getenv("HOME");
  return home ? std::string(home) + "/server-cache" : std::string();
}
}  // namespace

LoopbackConferenceServers::LoopbackConferenceServers(const std::string& aConfId)
    : m_servers(aConfId, ServerCacheFolder()) {}

LoopbackConferenceServers::~LoopbackConferenceServers() { Stop(); }

bool LoopbackConferenceServers::Start(const Routes& aRoutes) {
  if (!m_servers.Start()) return false;
  bool started = true;
  // The lambda writes a local that is read right after, so RunOn has to return only once it has
  // run.
  RunOn(NetworkThread(), [&] { started = m_secondAccess.Start(0) == RT_OK; });
  if (!started) return false;
  ServerAddr tcp, udp;
  // Anything that is not UDP counts as TCP, and the last address of each kind wins.
  for (const ServerAddr& address : m_servers.SessionAddresses())
    (address.nType == NET_PROTOCOL_UDP ? udp : tcp) = address;
  ServerAddr first = tcp, second = tcp;
  if (aRoutes.lossySeed) {
    m_lossy = std::make_unique<LossyRelay>(aRoutes.lossySeed);
    LossyRelay::Impairments impairments;
    impairments.lossRate = aRoutes.lossRate;
    impairments.delayMs = 1;
    m_lossy->SetImpairments(impairments);
    // Only the port is replaced by the relay's; the other fields stay those of the UDP address.
    first = udp;
    first.nPort = m_lossy->Start(LossyRelay::Protocol::kUdp, "127.0.0.1", udp.nPort);
    if (!first.nPort) return false;
  }
  if (aRoutes.cutterSeed) {
    m_cutter = std::make_unique<LossyRelay>(aRoutes.cutterSeed);
    second.nPort = m_cutter->Start(LossyRelay::Protocol::kTcp, "127.0.0.1", tcp.nPort);
    if (!second.nPort) return false;
  }
  RunOn(NetworkThread(), [&] {
    m_servers.Access().SetDataServers({first});
    m_secondAccess.SetDataServers({second});
  });
  return true;
}

void LoopbackConferenceServers::AdmitOnlyKeysOf(const std::string& aMeetingSecret) {
  m_servers.AdmitOnlyKeysOf(aMeetingSecret);
  std::lock_guard<std::mutex> lock(m_secretMutex);
  m_secret = aMeetingSecret;
}

std::string LoopbackConferenceServers::KeyOf(uint32_t aUid) const {
  std::lock_guard<std::mutex> lock(m_secretMutex);
  return ParticipantKey::Of(m_secret, aUid);
}

std::string LoopbackConferenceServers::OpenMeeting(uint32_t, uint32_t, const std::string& aMeetingSecret) {
  AdmitOnlyKeysOf(aMeetingSecret);
  return FirstAccessList();
}

void LoopbackConferenceServers::Stop() {
  // Done first, while the network thread that m_servers provides is still there.
  RunOn(NetworkThread(), [&] { m_secondAccess.Stop(); });
  m_servers.Stop();
  m_lossy.reset();
  m_cutter.reset();
}

}  // namespace testkit
