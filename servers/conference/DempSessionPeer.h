#pragma once
// The data-exchange server's session peer for one client of the session server: what the server's
// peer link sends goes to that client as session data on the same channel, and what the client
// sends comes up to the peer link.

#include <cstdint>

#include "platform/network/RtReferenceControl.h"
#include "platform/smpn/ISmpnPeer.h"

class SessionServer;
struct SessionClient;

class DempSessionPeer : public ISmpnPeer, public CRtReferenceControlT<CRtMutexThread> {
 public:
  DempSessionPeer(SessionServer& aServer, SessionClient& aClient) : m_server(aServer), m_client(&aClient) {}

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }

  void SendMessage(CRtMessageBlock& aData) override { SendData(aData, 0); }
  void SetSink(ISmpnPeerSink* aSink) override { m_sink = aSink; }
  // 0, 10013 when the client's transport is full (OnPeerSend follows), 10015 once the client is gone.
  int SendData(CRtMessageBlock& aData, int aChannel) override;
  // Closes the client's transports.
  void Disconnect(int aReason) override;
  // Option 3: the data channel's upload limit in kilobits per second, applied to the client's
  // data transport in bytes per second.
  int SetOption(uint32_t aOption, void* aValue) override;

  // What the session server reports of the client.
  void OnData(CRtMessageBlock* aPayload);
  void OnSend();
  void OnLeave(RtResult aReason);

 private:
  SessionServer& m_server;
  SessionClient* m_client;
  ISmpnPeerSink* m_sink = nullptr;
  bool m_waiting[2] = {false, false};
};
