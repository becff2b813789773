#pragma once
// A reliable-UDP connection over one lower UDP transport: selectable reliability, sequencing and
// ordering on 32 channels, split packets, acknowledgements with resends, round-trip estimate,
// keep-alive and liveness checks. Nothing is sent from SendData itself: the 30 ms tick of the
// thread's flow control, or with the default send settings a send pass right after the current
// event, turns requests into packets and datagrams. The handshake belongs to the client and
// server classes; the receiving half lives in RtRudpConnReceive.cpp.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/network/BitStream.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMemoryPool.h"
#include "platform/network/RtRudpAckRanges.h"
#include "platform/network/RtRudpPacket.h"
#include "platform/network/RtRudpSendSettings.h"
#include "platform/network/RtTimerWrapper.h"

class CRtRudpFlowControl;
class CRtThread;
class IRtObserver;

// Statuses of the reliable-UDP family.
enum : uint16_t {
  RUDP_STATE_INIT = 0,
  RUDP_STATE_CLOSED = 1,
  RUDP_STATE_SYNC_SENT = 2,
  RUDP_STATE_SYNC_RCVD = 3,
  RUDP_STATE_CONN_REQ_SENT = 4,
  RUDP_STATE_OPEN = 5,
};

class CRtRudpConn : public CRtConnBase {
 public:
  static constexpr uint32_t kChannels = 32;
  static constexpr uint32_t kPriorities = 4;
  static constexpr uint32_t kDefaultSendBufferSize = 8192;
  // A larger MTU would let unsplit packets reach the payload size every reader refuses.
  static constexpr uint32_t kMaxMtu = 1531;
  static constexpr uint32_t kMinMtu = 128;
  static constexpr int64_t kDeadTimeUs = 15000000;
  static constexpr int64_t kGiveUpMissingUs = 10000000;
  // Reliable fragments are resent until the sender's no-acknowledgement limit ends the connection,
  // so an assembly that saw nothing for longer than that can never complete.
  static constexpr int64_t kReliableAssemblyLimitUs = 20000000;
  static constexpr double kSendBudgetBits = 104857600;
  // What the packets held for their turn on the ordered channels may cost in memory, each counted
  // as its payload plus the record around it: far above what a sender's buffer lets it have in
  // flight, so only a peer that never fills its gaps reaches it, and it is disconnected.
  static constexpr size_t kMaxWaitingCost = 8 * 1024 * 1024;
  static constexpr size_t kWaitingPacketOverhead = 256;
  // What the fragments of packets still being put together may cost, counted the same way: twice
  // the largest message the conference sends whole (a 16 MiB document). Past it the unreliable
  // assemblies go, which may be lost anyway; reliable fragments were acknowledged already, so a
  // peer whose reliable ones alone pass it is disconnected.
  static constexpr size_t kMaxAssemblyCost = 32 * 1024 * 1024;

  // The platform's timer clock in microseconds; tests drive it.
  static int64_t NowUs();

  void SetSendSettings(const RtRudpSendSettings& aSettings) { m_settings = aSettings; }

  // IRtTransport
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  RtResult SendData(CRtMessageBlock& aData, int aReliability, int aTimeLimit, bool aFlag, bool aDestroy,
                    int aPriority, int aChannel) override;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  // IRtTransportSink: the UDP transport never blocks, so this is not expected.
  void OnSend(IRtTransport* aTrptId) override;
  // CRtTimerWrapperSink: the 5-second work.
  void OnTimer(CRtTimerWrapper* aId) override;

  RtResult SendBuffered(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability, uint32_t aPriority,
                        uint32_t aChannel, int32_t aResendLimit, bool aTakeOwnership);
  // One tick of the flow control.
  RtResult RunSendCycle(int64_t aNow);
  RtResult UpdateSending(int64_t aNow);
  RtResult SendBitStream(uint32_t aLength, const unsigned char* aBytes);

  // Takes in one packet datagram (3 bytes or more).
  void OnReceive_i(CRtMessageBlock& aData);
  // Reads the next internal packet of a datagram; null when none is left or it is malformed.
  RtRudpPacket* CreateInternalPacketFromBitStream(BitStream& aStream, int64_t aNow);

  // Closed, or closing after its user let go (nothing left to deliver).
  bool IsClosed() const { return m_status == RUDP_STATE_CLOSED; }
  void ReleaseResources();

  const CRtInetAddr& GetLocalAddr() const { return m_addrLocal; }
  const CRtInetAddr& GetPeerAddr() const { return m_addrPeer; }
  int64_t GetRoundTripTime() const { return m_roundTripTime; }
  int64_t GetResendTimeout() const { return m_resendTimeout; }
  uint32_t GetOutstandingBytes() const { return m_queuedBytes - m_releasedBytes; }
  uint16_t GetRecvDropPackets() const { return m_recvDropPackets; }
  uint16_t GetSendDropPackets() const { return m_sendDropPackets; }
  uint16_t GetExtraResends() const { return m_inc; }
  size_t GetWaitingCount(uint32_t aChannel) const { return m_waiting[aChannel].size(); }
  size_t GetAssemblyCount() const { return m_assemblies.size(); }
  size_t GetAssemblyCost() const { return m_assemblyCost; }
  bool IsLingering() const { return m_lingering; }

 protected:
  CRtRudpConn();
  ~CRtRudpConn() override;

  virtual void CloseLowerTransport();
  virtual void HandleConnReqPdu(CRtMessageBlock* aData);
  virtual void HandleConnRespPdu(CRtMessageBlock* aData);
  virtual void CacheEarlyData(CRtMessageBlock* aData);
  bool IsSendTimer(const CRtTimerWrapper* aId) const { return aId == &m_sendTimer; }

  // Binds and opens the lower transport and reads both addresses.
  void BindLowerTransport(IRtTransport* aTransport);
  // Queues an internal packet of the connection's own (handshake, keep-alive, shutdown).
  void QueueControlPacket(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability, uint32_t aPriority);
  void JoinFlowControl();
  // Gives up the reference the connection holds on itself, once.
  void ReleaseSelfReference();

  CRtThread* m_pThread = nullptr;
  CRtMemoryPoolT<RtRudpPacket>* m_pPacketPool = nullptr;
  CRtRudpFlowControl* m_pFlowControl = nullptr;
  CRtInetAddr m_addrLocal;
  CRtInetAddr m_addrPeer;
  uint32_t m_mtuSize = 1200;
  int64_t m_lastReceiveTime = 0;
  int64_t m_lastCycleTime = 0;
  bool m_keepAlive = false;
  bool m_sentSinceTick = false;
  uint32_t m_maxSendBufferSize = kDefaultSendBufferSize;
  uint32_t m_queuedBytes = 0;
  uint32_t m_releasedBytes = 0;

 private:
  struct Request {
    uint8_t type;
    CRtMessageBlock* data;
    uint32_t priority;
    uint32_t reliability;
    uint32_t channel;
    int32_t resendLimit;
  };
  struct Assembly {
    int64_t lastFragmentTime = 0;
    size_t cost = 0;                              // as WaitingCost counts its fragments
    std::map<uint16_t, RtRudpPacket*> fragments;  // by split index
  };
  using Assemblies = std::map<uint16_t, Assembly>;  // by split id

  void QueuePacket(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability, uint32_t aPriority,
                   uint32_t aChannel, int32_t aResendLimit);
  void QueueSplit(RtRudpPacket* aPacket, uint32_t aLength);
  void FlushSendRequests();
  void BuildDatagram(int64_t aNow);
  // False when the datagram is full.
  bool WriteDueResends(int64_t aNow);
  void WriteNewPackets(int64_t aNow);
  void GiveUp(RtRudpPacket* aPacket);
  // An ordered packet given up leaves a hole in its channel; a keep-alive with its ordering index
  // fills it so that the receiver moves on.
  void QueueOrderFiller(const RtRudpPacket& aGivenUp);
  void ReleasePacket(RtRudpPacket* aPacket);
  void ReleasePayload(RtRudpPacket& aPacket);
  void FinishClose();
  void CheckLosses();

  // Send passes of their own between ticks (send settings).
  void ScheduleSendAt(int64_t aDue);
  void OnSendTimer();
  // Arms the send timer for when the pacing lets out what is still queued. Resends and early
  // copies that fall due wait for the tick.
  void ScheduleRestOfPacedSend(int64_t aNow);
  void RefillBudget(int64_t aNow);
  double BurstBits() const;
  bool IsResendDue(const RtRudpPacket& aPacket, int64_t aNow) const;
  // While little is in flight, each reliable packet goes a second time shortly after the first,
  // so that one loss costs milliseconds instead of a round trip and a time-out.
  bool SendsEarlyCopies() const;
  void WriteEarlyCopies(int64_t aNow);
  // The oldest transmission still unacknowledged, once the acknowledged ones before it are gone.
  RtRudpPacket* OldestUnacknowledged();
  void SampleRoundTrip(int64_t aSampleUs);

  // Receive path.
  bool TakeInAcknowledgements(BitStream& aStream, int64_t aNow);
  void HandleAck(uint16_t aNumber, int64_t aNow, std::vector<int64_t>& aSamples);
  void UpdateRoundTrip(const std::vector<int64_t>& aSamples);
  void TakeInPacket(RtRudpPacket* aPacket, int64_t aNow);
  // False for a duplicate.
  bool PassNumberFilter(uint16_t aNumber, int64_t aNow);
  void SlideWindow(int64_t aNow);
  void PurgeAssemblies(int64_t aNow);
  Assemblies::iterator DropAssembly(Assemblies::iterator aAssembly);
  static bool IsReliableAssembly(const Assembly& aAssembly);
  // Brings what the assemblies hold back under its bound, or disconnects.
  void BoundAssemblies();
  // The whole packet once its last fragment arrived, else null.
  RtRudpPacket* StoreFragment(RtRudpPacket* aFragment, int64_t aNow);
  void DeliverInOrder(RtRudpPacket* aPacket);
  // Keeps an ordered packet that arrived ahead of its turn, unless it is stale or a copy.
  void QueueAheadOfTurn(RtRudpPacket* aPacket);
  static size_t WaitingCost(const RtRudpPacket& aPacket);
  void HandleReceivedPacket(RtRudpPacket* aPacket);
  void HandleShutdownPdu();
  void AcknowledgeRecentAgain();
  // The send pass a datagram just taken in calls for: at once for a resend, shortly for acknowledgements.
  void ScheduleAnswer(int64_t aNow);
  void NotifySendableAfterAcks();

  bool m_selfReferenceHeld = false;
  bool m_resourcesReleased = false;
  bool m_lingering = false;
  bool m_sendBlocked = false;
  bool m_ackWentOut = false;
  bool m_joinedFlowControl = false;
  uint16_t m_recvDropPackets = 0;
  uint16_t m_sendDropPackets = 0;
  uint16_t m_recvDropTick = 0;
  uint16_t m_sendDropTick = 0;
  IRtObserver* m_observer = nullptr;
  uint16_t m_inc = 0;
  std::deque<Request> m_requests;
  std::vector<RtRudpPacket*> m_waiting[kChannels];
  size_t m_waitingCost = 0;
  CRtRudpAckRanges m_pendingAcks;
  std::map<uint16_t, RtRudpPacket*> m_resendTree;
  std::deque<RtRudpPacket*> m_resendQueue;
  std::deque<RtRudpPacket*> m_sendQueues[kPriorities];
  Assemblies m_assemblies;
  size_t m_assemblyCost = 0;
  uint16_t m_nextPacketNo = 0;
  int64_t m_lastAckTime = 0;
  BitStream m_output{1472};
  uint16_t m_nextOrderSend[kChannels] = {};
  uint16_t m_nextSequenceSend[kChannels] = {};
  uint16_t m_nextOrderExpected[kChannels] = {};
  uint16_t m_nextSequenceExpected[kChannels] = {};
  int64_t m_roundTripTime = 100;  // ms
  uint16_t m_nextSplitId = 0;
  std::deque<int64_t> m_receiveWindow;
  uint16_t m_nextExpectedNo = 0;
  uint32_t m_numbersPassed = 0;  // how far next expected has moved, counted up to a few thousand
  double m_budgetLeft = 0;
  int64_t m_resendTimeout = 240000;  // us
  RtRudpSendSettings m_settings;
  CRtTimerWrapper m_sendTimer;
  int64_t m_sendTimerDue = 0;          // us; 0 when not scheduled
  int64_t m_budgetTime = 0;            // us; when the pacing budget was last refilled
  bool m_rttSampled = false;
  int64_t m_smoothedRttUs = 0;
  int64_t m_rttVariationUs = 0;
  int64_t m_latestAckedSendTime = 0;   // us; the latest transmission acknowledged
  bool m_hasLastFiller = false;
  uint8_t m_lastFillerChannel = 0;
  uint16_t m_lastFillerOrder = 0;
};
