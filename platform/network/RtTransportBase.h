#pragma once

#include <cstdint>

#include "platform/network/RtEventHandler.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTransportInterface.h"

// Common base of the TCP and UDP transports: reactor handler and transport at once, with the
// sink, the close path and the rate options. The last release deletes it later on the
// releasing thread, so a transport may be released inside its own callbacks.
class CRtTransportBase : public IRtEventHandler,
                         public IRtTransport,
                         public CRtReferenceControlTimerDeleteT<CRtMutexThread> {
 public:
  CRtTransportBase();

  uint32_t AddReference() override { return CRtReferenceControlTimerDeleteT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override {
    return CRtReferenceControlTimerDeleteT<CRtMutexThread>::ReleaseReference();
  }

  int OnClose(RT_HANDLE aFd, MASK aMask) override;

  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_pSink; }
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;
  // Closed from below, not by its sink: the sink hears of it with the reason.
  void CloseAndNotify(RtResult aReason);

 protected:
  ~CRtTransportBase() override = default;

  virtual RtResult Open_i() = 0;
  virtual RtResult Close_i(RtResult aReason) = 0;

  void CountReceived(uint32_t aBytes) { m_dwRecvBytes += aBytes; }
  void CountSent(uint32_t aBytes) { m_dwSendBytes += aBytes; }
  // Sets IP_TOS on a socket handle; shared by the TCP and UDP transports.
  RtResult SetTos2Socket(RT_HANDLE aHandle, int32_t aTos);

  IRtTransportSink* m_pSink = nullptr;
  bool m_isLoadAdded = false;

 private:
  // Bytes per second since the last reading, smoothed; 0 until a second has passed.
  uint32_t ReadRate(uint32_t& aCounter, uint64_t& aLastTime, uint32_t& aLastRate);

  uint32_t m_dwSendBytes = 0;
  uint64_t m_sendTime;
  uint32_t m_dwRecvBytes = 0;
  uint64_t m_recvTime;
  uint32_t m_recvRate = 0;
  uint32_t m_sendRate = 0;
};
