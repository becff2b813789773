#pragma once
// A session peer over one reliable connection (reliable UDP or reliable TCP): each message goes
// as a frame of its length, its channel and its bytes, so that the command and data channels
// share the connection. It stands in for the session layer between the loopback conference
// server and the peers that join it directly.

#include <cstdint>
#include <string>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/smpn/ISmpnPeer.h"

class CRtMessageBlock;

class DempPeerLink : public ISmpnPeer, public IRtTransportSink, public CRtReferenceControlT<CRtMutexThread> {
 public:
  // A frame announcing more than this closes the link: no message of the data exchange is larger.
  static constexpr uint32_t kMaxFrame = 64 * 1024 * 1024;
  static constexpr uint32_t kFrameHead = 5;

  explicit DempPeerLink(IRtTransport* aTransport);
  ~DempPeerLink() override;

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }

  void SendMessage(CRtMessageBlock& aData) override;
  void SetSink(ISmpnPeerSink* aSink) override { m_sink = aSink; }
  int SendData(CRtMessageBlock& aData, int aChannel) override;
  void Disconnect(int aReason) override;
  int SetOption(uint32_t aOption, void* aValue) override;

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;

  bool IsConnected() const { return m_transport != nullptr; }
  uint32_t GetUploadRate() const { return m_uploadRate; }

 private:
  int Flush();
  void Close(int aReason);

  IRtTransport* m_transport;
  ISmpnPeerSink* m_sink = nullptr;
  CRtMessageBlock* m_pending = nullptr;
  bool m_waiting[2] = {false, false};
  std::string m_received;
  uint32_t m_uploadRate = 0;
};
