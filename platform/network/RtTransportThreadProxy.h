#pragma once

#include <atomic>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/network/RtTransportSendBuffer.h"

class CRtThread;
class IRtEvent;

// Lets a user on another thread use a transport of a network thread: calls travel to the network
// thread and callbacks to the user thread as events. Data the lower transport could not take
// while the proxy sent on the network thread waits in the send buffer. When the user is on the
// network thread, calls go straight through. Deleted on the network thread after the last release.
class CRtTransportThreadProxy : public IRtTransport,
                                public IRtTransportSink,
                                public CRtReferenceControlT<CRtMutexThread>,
                                public CRtTimerWrapperSink {
 public:
  // The creator has opened the lower transport with this proxy as its sink.
  CRtTransportThreadProxy(IRtTransport* aLower, CRtThread* aNetworkThread, CRtThread* aUserThread, uint32_t aType,
                          int32_t aThreadStrategy);

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }

  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_pSink; }
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  RtResult SendData(CRtMessageBlock& aData, int aReliability, int aTimeLimit, bool aFlag, bool aDestroy,
                    int aPriority, int aChannel) override;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnTimer(CRtTimerWrapper* aId) override;

 protected:
  ~CRtTransportThreadProxy() override;
  void OnReferenceZero() override;

 private:
  bool OnNetworkThread() const;
  bool OnUserThread() const;
  bool UserStopped() const;
  void PostToUser(IRtEvent* aEvent);
  // Sends on the network thread; queues what the lower transport leaves.
  RtResult SendOnNetworkThread(CRtMessageBlock*& aData, bool aFlag, bool aDestroy, int aPriority, bool aAck);
  void DrainSendBuffer();
  void DropLowerTransport();

  CRtAutoPtr<IRtTransport> m_lowerTransport;
  std::atomic<IRtTransportSink*> m_pSink{nullptr};
  std::atomic<CRtThread*> m_networkThread;
  std::atomic<CRtThread*> m_userThread;
  uint32_t m_type;
  CRtTimerWrapper m_deleteTimer;
  std::atomic<bool> m_bWriteBlocked{false};
  CRtTransportSendBuffer m_sendBuffer;
  std::atomic<bool> stoppedflag_{true};
  CRtMutexThreadRecursive m_mutex;
  int32_t m_threadStrategy;

  friend class CRtEventSendData;
  friend class CRtEventDisconnect;
  friend class CRtEventOnReceive;
  friend class CRtEventOnSend;
  friend class CRtEventOnDisconnect;
  template <class>
  friend class CRtEventDeleteT;
};
