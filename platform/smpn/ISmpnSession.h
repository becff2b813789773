#pragma once
// The conference session as the data exchange sees it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/serverpdu/ServerAddr.h"
#include "platform/smpn/ISmpnPeer.h"

// What the owner of a session hears.
class ISmpnSessionSink {
 public:
  virtual ~ISmpnSessionSink() = default;
  // The session is open; the server's time in seconds.
  virtual void OnSessionJoin(int aResult, uint32_t aServerTime) = 0;
  // The join failed or the session ended: 11000 no access server reachable or no answer, 11001 no
  // command transport to the session server, a server's refusal code or a transport's reason.
  virtual void OnSessionLeft(int aReason) = 0;
  // The server takes part as a peer.
  virtual void OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string& aText,
                          uint32_t aNumber) = 0;
};

// One conference session of a client.
class ISmpnSession : public IRtReferenceControl {
 public:
  virtual void SetSink(ISmpnSessionSink* aSink) = 0;
  // Flags bit 0: connect the session server at server_ips directly, without an access server.
  // 0 when the join is under way; a join that cannot start returns why.
  virtual RtResult Join_session(const std::vector<ServerAddr>& server_ips, uint32_t siteId,
                                const std::string& siteName, const std::string& sessionId, const std::string& key,
                                uint64_t userId, uint64_t clientValue, int flags) = 0;
  // Clears both sinks and closes the session.
  virtual void Leave(int aReason) = 0;
};

class ISmpnSessionProvider {
 public:
  virtual ~ISmpnSessionProvider() = default;
  // A new session, with no reference yet: the caller takes the first.
  virtual ISmpnSession* CreateSession(const std::string& confId) = 0;
};
