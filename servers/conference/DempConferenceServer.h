#pragma once
// The loopback conference's data-exchange server: the session server's clients of one conference
// are the peers of its conference. Used on the session server's thread.

#include <map>
#include <string>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtTimerWrapper.h"
#include "servers/conference/DempServerConf.h"
#include "servers/conference/DempSessionPeer.h"
#include "servers/conference/SessionServer.h"

class IMemFileCache;

class DempConferenceServer : public SessionServerSink, public CRtTimerWrapperSink {
 public:
  DempConferenceServer(const std::string& aConfId, IMemFileCache* aCache);
  ~DempConferenceServer() override;

  // Takes the session data of the server's clients; the clients that join from now on join the
  // conference.
  void Attach(SessionServer& aServer);
  // Lets every client go and leaves the session server.
  void Stop();

  void OnClientJoin(SessionClient& aClient) override;
  void OnClientData(SessionClient& aClient, int aChannel, CRtMessageBlock* aPayload) override;
  void OnClientSend(SessionClient& aClient) override;
  void OnClientLeave(SessionClient& aClient, RtResult aReason) override;
  // The conference's periodic step: its links send their queued audio and adjust their rates.
  void OnTimer(CRtTimerWrapper* aTimer) override;

  DempServerConf& GetConf() { return *m_conf; }

 private:
  DempSessionPeer* PeerOf(SessionClient& aClient);

  CRtAutoPtr<DempServerConf> m_conf;
  SessionServer* m_server = nullptr;
  CRtTimerWrapper m_timer;
  std::map<SessionClient*, CRtAutoPtr<DempSessionPeer>> m_peers;
};
