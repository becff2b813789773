#pragma once

#include "platform/network/RtDefines.h"

class CRtMessageBlock;
struct SessionClient;

// What the session server tells the server that takes its clients' session data (the
// data-exchange server). Every call comes on the session server's thread.
class SessionServerSink {
 public:
  virtual ~SessionServerSink() = default;
  // The server accepted the client's connect and has answered it.
  virtual void OnClientJoin(SessionClient& client) {}
  // Session data from the client on channel 0 (command) or 1 (data); no payload when it carried none.
  virtual void OnClientData(SessionClient& client, int channel, CRtMessageBlock* payload) {}
  // A transport of the client that answered 10013 can take data again.
  virtual void OnClientSend(SessionClient& client) {}
  // The client lost a transport or closed one and is gone; the server has already forgotten it.
  virtual void OnClientLeave(SessionClient& client, RtResult reason) {}
};
