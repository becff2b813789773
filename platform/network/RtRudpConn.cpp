/*
 * Carries user messages over a lower transport as numbered, acknowledged and resent packets.
 * SendData stores requests; a send cycle turns them into packets, splits long ones, and packs
 * acknowledgements, due resends and new packets into datagrams until the bit budget runs out. A
 * reliable packet that was sent sits in m_resendTree by number and in m_resendQueue by time of
 * sending, and a zero sendTime in that queue means it was acknowledged and can be recycled.
 * Closing may linger until the tree is empty. FinishClose drops the connection's own reference, so
 * the object may be gone afterwards.
 */
#include "platform/network/RtRudpConn.h"

#include <algorithm>
#include <cstdlib>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtRudpPacketCodec.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Charged against the send budget for each datagram on top of its own bits: 224 bits are 28 bytes.
constexpr uint32_t kDatagramOverheadBits = 224;
constexpr int64_t kNoAckResendUs = 4500001;
constexpr int64_t kMaxResendTimeoutUs = 10000000;
constexpr uint32_t kBufferWarnBytes = 3072;
constexpr size_t kWaitingWarnCount = 34;
constexpr uint32_t kPoolKeep = 128;
constexpr int64_t kMinAdaptiveResendUs = 30000;
constexpr int64_t kMinResendMarginUs = 10000;
constexpr int64_t kMinReorderWindowUs = 2000;
constexpr int64_t kEarlyCopyDelayUs = 10000;
constexpr uint32_t kThinOutstandingBytes = 2048;
}  // namespace

int64_t CRtRudpConn::NowUs() {
  return CRtMonotonicClock::Now().GetTotalInUsec();
}

CRtRudpConn::CRtRudpConn() {
  // The packet pool and the flow control belong to the current thread, so a connection has to be
  // created on a thread the thread manager knows.
  m_pThread = CRtThreadManager::Instance()->GetCurrentThread();
  const RtResult rv = m_pThread ? CRtNetworkThreadManager::Instance()->GetRudpResources(
                                      m_pThread->GetThreadId(), m_pPacketPool, m_pFlowControl)
                                : RT_ERROR_NULL_POINTER;
  RT_ASSERTE(RT_SUCCEEDED(rv));
  m_lastReceiveTime = m_lastCycleTime = NowUs();
  // The connection holds one reference to itself until FinishClose, so it can linger and resend
  // after its user has let go.
  AddReference();
  m_selfReferenceHeld = true;
}

CRtRudpConn::~CRtRudpConn() {
  // ReleaseResources refuses to run in another state, so the status has to change first.
  if (m_status != RUDP_STATE_CLOSED) SetStatus(RUDP_STATE_CLOSED);
  ReleaseResources();
}

RtResult CRtRudpConn::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int aPriority, bool) {
  return SendBuffered(RUDP_PDU_DATA, &aData, RUDP_RELIABLE_ORDER, static_cast<uint32_t>(aPriority), 0, -1,
                      aDestroy);
}

RtResult CRtRudpConn::SendData(CRtMessageBlock& aData, int aReliability, int aTimeLimit, bool, bool aDestroy,
                               int aPriority, int aChannel) {
  return SendBuffered(RUDP_PDU_DATA, &aData, static_cast<uint32_t>(aReliability), static_cast<uint32_t>(aPriority),
                      static_cast<uint32_t>(aChannel), aTimeLimit, aDestroy);
}

RtResult CRtRudpConn::SendBuffered(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability, uint32_t aPriority,
                                   uint32_t aChannel, int32_t aResendLimit, bool aTakeOwnership) {
  // A refused call leaves the block with the caller, even when aTakeOwnership is set. The same
  // holds for the buffer-full result below.
  if (m_status != RUDP_STATE_OPEN || m_lingering) return RT_ERROR_NOT_AVAILABLE;
  const uint32_t length = aData ? aData->GetChainedLength() : 0;
  if (aType == RUDP_PDU_DATA) {
    if (length == 0) {
      RT_LOG_ERROR("CRtRudpConn::SendBuffered, dataLen should not be 0!" << " this=" << static_cast<void*>(this));
      if (aData && aTakeOwnership) aData->DestroyChained();
      return RT_OK;
    }
    // Once set, m_sendBlocked refuses data even if room appears, until RunSendCycle clears it and
    // calls OnSend on the sink.
    if (GetOutstandingBytes() >= m_maxSendBufferSize || m_sendBlocked) {
      m_sendBlocked = true;
      return RT_ERROR_PARTIAL_DATA;
    }
  }
  // From here on the request owns its chain: either the caller's own or a duplicate, and the
  // sending side destroys it in both cases.
  CRtMessageBlock* data = aData && !aTakeOwnership ? aData->DuplicateChained() : aData;
  if (aData && !data) return RT_ERROR_OUT_OF_MEMORY;
  if (aType == RUDP_PDU_DATA) m_queuedBytes += length;
  // The corrections keep later array indexes in range: a priority of -1 arrives as 4294967295 and
  // becomes 2, and a channel beyond kChannels becomes 0. A resend limit of -1 means no limit;
  // others are raised by m_inc, so 3 with an m_inc of 1 allows 4 resends.
  Request request{aType,
                  data,
                  aPriority > 3 ? 2 : aPriority,
                  std::min<uint32_t>(aReliability, RUDP_RELIABLE_ORDER),
                  aChannel >= kChannels ? 0 : aChannel,
                  aResendLimit == -1 ? -1 : aResendLimit + m_inc};
  m_requests.push_back(request);
  // Sending goes through the timer instead of happening inside this call, so several messages
  // queued before it fires share one pass and its datagrams.
  if (m_settings.sendAtOnce) ScheduleSendAt(NowUs());
  return RT_OK;
}

RtResult CRtRudpConn::SetOption(uint32_t aCommand, void* aArg) {
  // For the MTU and the buffer size aArg points to a uint32_t, but for the observer it is the
  // IRtObserver pointer itself.
  switch (aCommand) {
    case RT_OPT_RUDP_MTU_SIZE:
      m_mtuSize = std::clamp(*static_cast<uint32_t*>(aArg), kMinMtu, kMaxMtu);
      RT_LOG_INFO("CRtRudpConn::SetOption, mtuSize = " << m_mtuSize << " this=" << static_cast<void*>(this));
      return RT_OK;
    case RT_OPT_RUDP_OBSERVER:
      m_observer = static_cast<IRtObserver*>(aArg);
      RT_LOG_INFO("CRtRudpConn::SetOption, observer = " << aArg << " this=" << static_cast<void*>(this));
      return RT_OK;
    case RT_OPT_SEND_BUFFER_MAX_SIZE:
      m_maxSendBufferSize = *static_cast<uint32_t*>(aArg);
      RT_LOG_INFO("CRtRudpConn::SetOption, maxSendBufferSize = " << m_maxSendBufferSize
                                                                 << " this=" << static_cast<void*>(this));
      return RT_OK;
    default:
      return m_lowerTransport.Get() ? m_lowerTransport->SetOption(aCommand, aArg) : RT_ERROR_NOT_AVAILABLE;
  }
}

RtResult CRtRudpConn::GetOption(uint32_t aCommand, void* aArg) {
  switch (aCommand) {
    case RT_OPT_SEND_BUFFER_MAX_SIZE:
      *static_cast<uint32_t*>(aArg) = m_maxSendBufferSize;
      return RT_OK;
    case RT_OPT_RUDP_MTU_SIZE:
      *static_cast<uint32_t*>(aArg) = m_mtuSize;
      return RT_OK;
    case RT_OPT_TRANSPORT_TYPE:
      *static_cast<uint32_t*>(aArg) = RT_CONNECTION_TYPE_RUDP;
      return RT_OK;
    default:
      return m_lowerTransport.Get() ? m_lowerTransport->GetOption(aCommand, aArg) : RT_ERROR_NOT_AVAILABLE;
  }
}

RtResult CRtRudpConn::Disconnect(RtResult aReason) {
  if (m_status == RUDP_STATE_CLOSED) return RT_OK;
  RT_LOG_INFO("CRtRudpConn::Disconnect, aReason=" << aReason << " state=" << m_status
                                                  << " this=" << static_cast<void*>(this));
  // Cleared before anything else, so the user gets no callback through the sink from a connection
  // it has given up, even while it lingers.
  m_sink = nullptr;
  if (m_lingering) return RT_OK;
  if (m_status == RUDP_STATE_OPEN) {
    FlushSendRequests();
    // Queued after the flush, so it takes a later ordering index than the user's ordered data on
    // channel 0. Priority 3 also puts it in the queue that is served last.
    QueueControlPacket(RUDP_PDU_SHUTDOWN, nullptr, RUDP_RELIABLE_ORDER, 3);
    UpdateSending(NowUs());
    // What the user flushed is still owed to the peer: keep resending until it is acknowledged
    // or the no-acknowledgement limit ends the connection.
    if (!m_resendTree.empty()) {
      m_lingering = true;
      return RT_OK;
    }
  }
  FinishClose();
  return RT_OK;
}

void CRtRudpConn::FinishClose() {
  // The order matters: ReleaseResources requires the closed state, and releasing the reference may
  // delete the object, so nothing may follow it.
  SetStatus(RUDP_STATE_CLOSED);
  ReleaseResources();
  ReleaseSelfReference();
}

void CRtRudpConn::ReleaseSelfReference() {
  if (!m_selfReferenceHeld) return;
  // Cleared before the release, because the object may no longer exist after it.
  m_selfReferenceHeld = false;
  ReleaseReference();
}

void CRtRudpConn::OnSend(IRtTransport*) {
  RT_LOG_ERROR("CRtRudpConn::OnSend" << " this=" << static_cast<void*>(this));
  RT_ASSERTE(false);
}

void CRtRudpConn::HandleConnReqPdu(CRtMessageBlock*) {
  RT_ASSERTE(false);
}

void CRtRudpConn::HandleConnRespPdu(CRtMessageBlock*) {
  RT_ASSERTE(false);
}

void CRtRudpConn::CacheEarlyData(CRtMessageBlock*) {
  RT_ASSERTE(false);
}

void CRtRudpConn::CloseLowerTransport() {
  m_timer.Cancel();
  m_sendTimer.Cancel();
  // Zero means no send is scheduled; a stale due time would make ScheduleSendAt believe the
  // cancelled timer still runs.
  m_sendTimerDue = 0;
  if (m_lowerTransport.Get()) m_lowerTransport->Disconnect(RT_OK);
  m_sink = nullptr;
}

void CRtRudpConn::BindLowerTransport(IRtTransport* aTransport) {
  m_lowerTransport = aTransport;
  aTransport->OpenWithSink(this);
  aTransport->GetOption(RT_OPT_TRANSPORT_LOCAL_ADDR, &m_addrLocal);
  aTransport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &m_addrPeer);
}

void CRtRudpConn::JoinFlowControl() {
  if (m_joinedFlowControl || !m_pFlowControl) return;
  m_joinedFlowControl = true;
  m_pFlowControl->InsertConn(this);
}

RtResult CRtRudpConn::SendBitStream(uint32_t aLength, const unsigned char* aBytes) {
  if (!m_lowerTransport.Get()) return RT_ERROR_NULL_POINTER;
  // The block wraps the caller's bytes without owning them and lives on the stack, which is why
  // the call below passes false for aDestroy.
  CRtMessageBlock block(aLength, reinterpret_cast<const char*>(aBytes), CRtMessageBlock::DONT_DELETE, aLength);
  return m_lowerTransport->SendData(block, true, false, 2, true);
}

void CRtRudpConn::QueueControlPacket(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability,
                                     uint32_t aPriority) {
  QueuePacket(aType, aData, aReliability, aPriority, 0, -1);
}

void CRtRudpConn::QueuePacket(uint8_t aType, CRtMessageBlock* aData, uint32_t aReliability, uint32_t aPriority,
                              uint32_t aChannel, int32_t aResendLimit) {
  // This method owns aData from the start, so a closed connection has to destroy it here.
  if (m_status == RUDP_STATE_CLOSED) {
    if (aData) aData->DestroyChained();
    return;
  }
  RtRudpPacket* packet = m_pPacketPool->Get();
  packet->data = aData;
  packet->pduType = aType;
  packet->reliability = aReliability;
  packet->priority = aPriority;
  packet->resendsLeft = aResendLimit;
  // Zero also tells GiveUp that the packet was not sent and so has no entry in m_resendTree.
  packet->sendTime = 0;
  packet->splitPacketCount = 0;
  // Sequenced and ordered packets use separate counters per channel. The index is taken before
  // splitting, so the fragments of one message share it.
  if (aReliability == RUDP_UNRELIABLE_SEQ || aReliability == RUDP_RELIABLE_SEQ) {
    packet->channelID = static_cast<uint8_t>(aChannel);
    packet->orderingID = m_nextSequenceSend[aChannel]++;
  } else if (aReliability == RUDP_RELIABLE_ORDER) {
    packet->channelID = static_cast<uint8_t>(aChannel);
    packet->orderingID = m_nextOrderSend[aChannel]++;
  }
  const uint32_t length = aData ? aData->GetChainedLength() : 0;
  if (length > CRtRudpPacketCodec::MaxUnsplitPayload(m_mtuSize, aReliability))
    QueueSplit(packet, length);
  else
    m_sendQueues[aPriority].push_back(packet);
}

void CRtRudpConn::QueueSplit(RtRudpPacket* aPacket, uint32_t aLength) {
  const uint32_t fragmentSize = CRtRudpPacketCodec::FragmentPayload(m_mtuSize, aPacket->reliability);
  // Rounds up: 2500 bytes in fragments of 1000 give 3499 / 1000 = 3 fragments.
  const uint32_t count = (aLength + fragmentSize - 1) / fragmentSize;
  RT_ASSERTE(count >= 2);
  if (count > 0xFFFF) {  // the fragment count is a 16-bit field
    RT_LOG_ERROR("CRtRudpConn::QueueSplit, too big! len=" << aLength << " this=" << static_cast<void*>(this));
    // For an ordered packet this also queues a filler with its ordering index, which has already
    // been used up.
    GiveUp(aPacket);
    return;
  }
  const uint16_t splitId = m_nextSplitId++;
  CRtMessageBlock* rest = aPacket->data;
  for (uint32_t index = 0; index < count; ++index) {
    RtRudpPacket* fragment = aPacket;
    if (index > 0) {
      fragment = m_pPacketPool->Get();
      fragment->pduType = aPacket->pduType;
      fragment->reliability = aPacket->reliability;
      fragment->priority = aPacket->priority;
      fragment->resendsLeft = aPacket->resendsLeft;
      fragment->channelID = aPacket->channelID;
      fragment->orderingID = aPacket->orderingID;
    }
    CRtMessageBlock* piece = rest;
    // Disjoint cuts the chain after fragmentSize bytes and hands back the remainder. The first
    // fragment reuses aPacket itself, so the chain is kept in rest before its data pointer is
    // replaced.
    rest = index + 1 < count ? rest->Disjoint(fragmentSize) : nullptr;
    fragment->data = piece;
    fragment->splitPacketID = splitId;
    fragment->splitPacketIndex = static_cast<uint16_t>(index);
    fragment->splitPacketCount = static_cast<uint16_t>(count);
    m_sendQueues[aPacket->priority].push_back(fragment);
  }
}

void CRtRudpConn::FlushSendRequests() {
  while (!m_requests.empty()) {
    // A copy, because the pop on the next line destroys the queue's element.
    const Request request = m_requests.front();
    m_requests.pop_front();
    QueuePacket(request.type, request.data, request.reliability, request.priority, request.channel,
                request.resendLimit);
    m_sentSinceTick = true;
  }
}

RtResult CRtRudpConn::RunSendCycle(int64_t aNow) {
  if (m_lastCycleTime > aNow) {
    RT_LOG_DEBUG("CRtRudpConn::RunSendCycle, unexpected timestamp! time=" << aNow << " lastUpdateTime="
                                                                          << m_lastCycleTime
                                                                          << " this=" << static_cast<void*>(this));
    m_lastCycleTime = aNow;
  }
  const int64_t sinceAck = aNow - m_lastAckTime;
  // A zero m_lastAckTime means that nothing awaits acknowledgement. After 6 s of silence the
  // resend timeout becomes 6 s, and after 12 s it stays at the 10 s cap, so a silent peer is sent
  // less and less.
  if (!m_resendTree.empty() && m_lastAckTime != 0 && m_lastAckTime < aNow && sinceAck >= kNoAckResendUs) {
    m_resendTimeout = std::min(sinceAck, kMaxResendTimeoutUs);
    if (sinceAck > kDeadTimeUs) {
      RT_LOG_WARN("CRtRudpConn::RunSendCycle, connection lost! Long time no ack!"
                  << " this=" << static_cast<void*>(this));
      OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, m_lowerTransport.Get());
      return RT_ERROR_NETWORK_CONNECTION_LOST;
    }
  }
  FlushSendRequests();
  if (const RtResult rv = UpdateSending(aNow)) return rv;
  if (m_lingering) {
    // May delete this object, so the pass ends without touching a member again.
    if (m_resendTree.empty()) FinishClose();
    return RT_OK;
  }
  if (m_sendBlocked && GetOutstandingBytes() < m_maxSendBufferSize && m_sink) {
    // Cleared before the callback, since the sink may send from inside OnSend and would be refused
    // otherwise.
    m_sendBlocked = false;
    m_sink->OnSend(this);
  }
  return RT_OK;
}

RtResult CRtRudpConn::UpdateSending(int64_t aNow) {
  m_lastCycleTime = aNow;
  if (m_settings.pacingBitsPerMs == 0)
    m_budgetLeft = kSendBudgetBits;
  else
    RefillBudget(aNow);
  // Bits left here belong to a datagram whose sending failed in an earlier pass. They go out
  // first, because the packets in it were already marked as sent, and BuildDatagram needs an empty
  // stream.
  if (m_output.GetNumberOfBitsUsed() > 0) {
    const RtResult rv = SendBitStream(static_cast<uint32_t>(m_output.GetNumberOfBytesUsed()), m_output.GetData());
    if (rv != RT_OK) {
      RT_LOG_WARN("CRtRudpConn::UpdateSending 1, SendBitStream fail! rv=" << rv
                                                                          << " this=" << static_cast<void*>(this));
      return rv;
    }
    m_output.Reset();
  }
  // Asks for room for a full datagram without its overhead, so the balance may end below zero. If
  // the threshold is 11200 (MTU 1400), a full datagram sent at 11300 costs 11424 and leaves -124,
  // a debt that a paced connection pays off in RefillBudget.
  while (m_budgetLeft > std::min(kSendBudgetBits, 8.0 * m_mtuSize)) {
    BuildDatagram(aNow);
    const int bits = m_output.GetNumberOfBitsUsed();
    if (bits == 0) break;
    m_budgetLeft -= bits + kDatagramOverheadBits;
    const RtResult rv = SendBitStream(static_cast<uint32_t>(m_output.GetNumberOfBytesUsed()), m_output.GetData());
    if (rv != RT_OK) {
      RT_LOG_WARN("CRtRudpConn::UpdateSending 2, SendBitStream fail! rv=" << rv
                                                                          << " this=" << static_cast<void*>(this));
      return rv;
    }
    m_output.Reset();
  }
  if (m_settings.pacingBitsPerMs != 0) ScheduleRestOfPacedSend(aNow);
  return RT_OK;
}

void CRtRudpConn::RefillBudget(int64_t aNow) {
  // At 1000 bits per ms, 5000 us add 5000 bits. The first call grants a whole burst, the cap stops
  // an idle connection from saving up more than that, and a clock that went back adds nothing.
  const double refill = double(m_settings.pacingBitsPerMs) * double(aNow - m_budgetTime) / 1000.0;
  m_budgetLeft = m_budgetTime == 0 ? BurstBits() : std::min(BurstBits(), m_budgetLeft + std::max(0.0, refill));
  m_budgetTime = aNow;
}

double CRtRudpConn::BurstBits() const {
  return double(RtRudpSendSettings::kBurstDatagrams) * (8.0 * m_mtuSize + kDatagramOverheadBits);
}

void CRtRudpConn::ScheduleSendAt(int64_t aDue) {
  // An earlier or equal appointment already covers this one; only a sooner due time moves the
  // timer.
  if (m_sendTimerDue != 0 && m_sendTimerDue <= aDue) return;
  const int64_t delay = std::max<int64_t>(0, aDue - NowUs());
  if (m_sendTimer.Schedule(this, CRtTimeValue(delay / 1000000, delay % 1000000), 1) == RT_OK) m_sendTimerDue = aDue;
}

void CRtRudpConn::OnSendTimer() {
  // Reset before the pass, because the pass may schedule the next send and would otherwise find
  // this one still pending.
  m_sendTimerDue = 0;
  if (IsClosed()) return;
  CRtAutoPtr<CRtRudpConn> hold(this);  // the pass may close the connection
  RunSendCycle(NowUs());
}

void CRtRudpConn::ScheduleRestOfPacedSend(int64_t aNow) {
  if (IsClosed()) return;
  bool waiting = !m_requests.empty();
  for (const auto& queue : m_sendQueues) waiting = waiting || !queue.empty();
  if (waiting) {
    // Waits until a full datagram is affordable. With MTU 1400 and 1424 bits left, 10000 are
    // missing, which takes 5000 us at 2000 bits per ms. The wait is at least 1 ms, so the timer
    // does not spin.
    const double missing = 8.0 * m_mtuSize + kDatagramOverheadBits - m_budgetLeft;
    ScheduleSendAt(aNow + std::max<int64_t>(1000, int64_t(missing * 1000.0 / m_settings.pacingBitsPerMs)));
  }
}

// Duplicates are sent ahead of the timeout just when little is in flight, in bytes as well as in
// packets, so their cost stays small.
bool CRtRudpConn::SendsEarlyCopies() const {
  return m_settings.adaptiveResend && GetOutstandingBytes() <= kThinOutstandingBytes &&
         m_resendQueue.size() <= RtRudpSendSettings::kBurstDatagrams;
}

void CRtRudpConn::WriteEarlyCopies(int64_t aNow) {
  if (!SendsEarlyCopies()) return;
  for (RtRudpPacket* packet : m_resendQueue) {
    // Packets resent in this same pass carry the current time and are skipped. The copied flag
    // stops the next datagram of the pass from repeating the packet.
    if (packet->sendTime == 0 || packet->copied || packet->sendTime + kEarlyCopyDelayUs > aNow) continue;
    const uint32_t length = packet->data ? packet->data->GetChainedLength() : 0;
    if (!CRtRudpPacketCodec::Fits(static_cast<uint32_t>(m_output.GetNumberOfBitsUsed()), m_mtuSize,
                                  packet->reliability, length, packet->splitPacketCount != 0))
      return;
    CRtRudpPacketCodec::Write(m_output, *packet);
    // sendTime and resendsLeft stay as they were: the copy neither delays the regular resend nor
    // uses one up.
    packet->copied = true;
  }
}

RtRudpPacket* CRtRudpConn::OldestUnacknowledged() {
  // Acknowledged packets are recycled when they reach the front; those further back wait there
  // with a zero sendTime.
  while (!m_resendQueue.empty() && m_resendQueue.front()->sendTime == 0) {
    RtRudpPacket* acknowledged = m_resendQueue.front();
    m_resendQueue.pop_front();
    ReleasePacket(acknowledged);
  }
  return m_resendQueue.empty() ? nullptr : m_resendQueue.front();
}

bool CRtRudpConn::IsResendDue(const RtRudpPacket& aPacket, int64_t aNow) const {
  if (aPacket.sendTime + m_resendTimeout < aNow) return true;
  // A transmission acknowledged although it left well after this one: this one was lost.
  const int64_t reorderWindow = std::max(kMinReorderWindowUs, m_smoothedRttUs / 4);
  // With a smoothed round trip of 40000 us the window is 10000. A packet sent at 100000 is due
  // once a transmission from 115000 has been acknowledged, without waiting for the timeout.
  return m_settings.adaptiveResend && aPacket.sendTime + reorderWindow < m_latestAckedSendTime;
}

void CRtRudpConn::SampleRoundTrip(int64_t aSampleUs) {
  if (!m_rttSampled) {
    m_rttSampled = true;
    m_smoothedRttUs = aSampleUs;
    m_rttVariationUs = aSampleUs / 2;
  } else {
    // The variation is updated first because it needs the old average. A first sample of 40000
    // gives a variation of 20000 and a timeout of 120000; a second of 48000 gives 17000, an
    // average of 41000 and a timeout of 109000.
    m_rttVariationUs += (std::abs(m_smoothedRttUs - aSampleUs) - m_rttVariationUs) / 4;
    m_smoothedRttUs += (aSampleUs - m_smoothedRttUs) / 8;
  }
  m_resendTimeout = std::clamp(m_smoothedRttUs + std::max(4 * m_rttVariationUs, kMinResendMarginUs),
                               kMinAdaptiveResendUs, kMaxResendTimeoutUs);
}

void CRtRudpConn::BuildDatagram(int64_t aNow) {
  bool wroteAcks = false;
  if (!m_pendingAcks.IsEmpty()) {
    if (!m_settings.sendAtOnce && GetOutstandingBytes() == 0 && m_ackWentOut) {
      m_ackWentOut = false;  // an idle connection acknowledges on every second build
    } else {
      m_output.WriteOneBit();
      m_pendingAcks.WriteAndRemove(m_output, 8 * m_mtuSize - 225);
      m_ackWentOut = true;
      wroteAcks = true;
    }
  }
  // The datagram opens with one bit that says whether an acknowledgement block follows, so it is
  // written in both cases.
  if (!wroteAcks) m_output.WriteZeroBit();
  // A false result means that a due resend did not fit. New packets are then held back, so they
  // cannot fill up the space ahead of it, and it goes into the next datagram.
  if (WriteDueResends(aNow)) {
    WriteEarlyCopies(aNow);
    WriteNewPackets(aNow);
  }
  // An empty stream is what ends the loop in UpdateSending; a lone flag bit would be sent as a
  // datagram.
  if (!wroteAcks && m_output.GetNumberOfBitsUsed() == 1) m_output.Reset();  // nothing to say
}

bool CRtRudpConn::WriteDueResends(int64_t aNow) {
  while (!m_resendQueue.empty()) {
    RtRudpPacket* packet = m_resendQueue.front();
    if (packet->sendTime == 0) {  // acknowledged meanwhile
      m_resendQueue.pop_front();
      ReleasePacket(packet);
      continue;
    }
    // Resent packets move to the back with a new time, so the queue runs from oldest to newest and
    // the first packet not yet due ends the scan.
    if (!IsResendDue(*packet, aNow)) return true;
    if (packet->resendsLeft == 0) {
      m_resendQueue.pop_front();
      GiveUp(packet);
      continue;
    }
    const uint32_t length = packet->data ? packet->data->GetChainedLength() : 0;
    if (!CRtRudpPacketCodec::Fits(static_cast<uint32_t>(m_output.GetNumberOfBitsUsed()), m_mtuSize,
                                  packet->reliability, length, packet->splitPacketCount != 0))
      return false;
    m_resendQueue.pop_front();
    // A negative count means no limit and is left alone; zero was handled above by giving up.
    if (packet->resendsLeft > 0) --packet->resendsLeft;
    CRtRudpPacketCodec::Write(m_output, *packet);
    // Without the new time the packet would still count as due when the scan reached it again.
    packet->sendTime = aNow;
    m_resendQueue.push_back(packet);
  }
  return true;
}

void CRtRudpConn::WriteNewPackets(int64_t aNow) {
  for (auto& queue : m_sendQueues) {
    while (!queue.empty()) {
      RtRudpPacket* packet = queue.front();
      const uint32_t length = packet->data ? packet->data->GetChainedLength() : 0;
      if (!CRtRudpPacketCodec::Fits(static_cast<uint32_t>(m_output.GetNumberOfBitsUsed()), m_mtuSize,
                                    packet->reliability, length, packet->splitPacketCount != 0))
        break;
      queue.pop_front();
      if (RtRudpPacket::IsReliable(packet->reliability)) {
        // Numbers are given out at the first transmission and to reliable packets alone, so
        // waiting in a queue uses none up.
        packet->packetNo = m_nextPacketNo++;
        CRtRudpPacketCodec::Write(m_output, *packet);
        packet->creationTime = packet->sendTime = aNow;
        m_resendTree[packet->packetNo] = packet;
        // Starts the clock for acknowledgement silence when the first packet goes out after a time
        // with nothing outstanding.
        if (m_lastAckTime == 0) m_lastAckTime = aNow;
        m_resendQueue.push_back(packet);
      } else {
        CRtRudpPacketCodec::Write(m_output, *packet);
        ReleasePayload(*packet);
        ReleasePacket(packet);
      }
    }
  }
}

void CRtRudpConn::GiveUp(RtRudpPacket* aPacket) {
  ++m_sendDropPackets;
  // Must come before the packet is recycled, since the filler copies its channel and ordering
  // index.
  if (aPacket->reliability == RUDP_RELIABLE_ORDER) QueueOrderFiller(*aPacket);
  ReleasePayload(*aPacket);
  if (RtRudpPacket::IsReliable(aPacket->reliability) && aPacket->sendTime != 0) {
    m_resendTree.erase(aPacket->packetNo);
    // With nothing outstanding the silence clock stops, so a later idle period is not mistaken for
    // a lost connection.
    if (m_resendTree.empty()) m_lastAckTime = 0;
  }
  ReleasePacket(aPacket);
}

void CRtRudpConn::QueueOrderFiller(const RtRudpPacket& aGivenUp) {
  // The fragments of one split packet share their ordering index: one filler serves them all.
  if (m_hasLastFiller && m_lastFillerChannel == aGivenUp.channelID && m_lastFillerOrder == aGivenUp.orderingID)
    return;
  m_hasLastFiller = true;
  m_lastFillerChannel = aGivenUp.channelID;
  m_lastFillerOrder = aGivenUp.orderingID;
  RtRudpPacket* filler = m_pPacketPool->Get();
  filler->pduType = RUDP_PDU_KEEPALIVE;
  filler->reliability = RUDP_RELIABLE_ORDER;
  filler->priority = 0;
  // The filler is resent without limit. If ordering index 7 is given up, an empty packet with
  // index 7 goes out in its place, so the ordered sequence keeps no gap.
  filler->resendsLeft = -1;
  filler->channelID = aGivenUp.channelID;
  filler->orderingID = aGivenUp.orderingID;
  m_sendQueues[0].push_front(filler);
}

void CRtRudpConn::ReleasePayload(RtRudpPacket& aPacket) {
  if (!aPacket.data) return;
  // Counts data alone, as SendBuffered does for m_queuedBytes, and has to read the length before
  // the chain is destroyed.
  if (aPacket.pduType == RUDP_PDU_DATA) m_releasedBytes += aPacket.data->GetChainedLength();
  aPacket.data->DestroyChained();
  aPacket.data = nullptr;
}

void CRtRudpConn::ReleasePacket(RtRudpPacket* aPacket) {
  aPacket->Reset();
  m_pPacketPool->Put(aPacket);
}

void CRtRudpConn::ReleaseResources() {
  if (m_status != RUDP_STATE_CLOSED) {
    RT_ASSERTE(m_status == RUDP_STATE_CLOSED);
    return;
  }
  // The destructor calls this again after a normal close, so the second run has to do nothing.
  if (m_resourcesReleased) return;
  m_resourcesReleased = true;
  CloseLowerTransport();
  for (Request& request : m_requests) {
    if (request.data) request.data->DestroyChained();
  }
  m_requests.clear();
  if (!m_pPacketPool) return;
  while (!m_assemblies.empty()) DropAssembly(m_assemblies.begin());
  for (auto& waiting : m_waiting) {
    for (RtRudpPacket* packet : waiting) ReleasePacket(packet);
    waiting.clear();
  }
  m_waitingCost = 0;
  for (RtRudpPacket* packet : m_resendQueue) ReleasePacket(packet);
  m_resendQueue.clear();
  for (auto& queue : m_sendQueues) {
    for (RtRudpPacket* packet : queue) ReleasePacket(packet);
    queue.clear();
  }
  // Holds the same packets as the resend queue, which were released above, so its pointers are
  // just dropped.
  m_resendTree.clear();
  m_pendingAcks.Clear();
  m_pPacketPool->ReleaseTo(kPoolKeep);
}

void CRtRudpConn::OnTimer(CRtTimerWrapper* aId) {
  if (aId == &m_sendTimer) {
    OnSendTimer();
    return;
  }
  RT_ASSERTE(aId == &m_timer);
  // Until the connection opens, this timer serves as the limit for the handshake.
  if (m_status != RUDP_STATE_OPEN) {
    RT_LOG_WARN("CRtRudpConn::OnTimer, connection handshake timeout! state=" << m_status
                                                                             << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_CONNECT_TIMEOUT, m_lowerTransport.Get());
    return;
  }
  // Measured up to the last send cycle and not to the present, so time in which no cycle ran is
  // not held against the peer.
  if (m_lastCycleTime - m_lastReceiveTime > kDeadTimeUs) {
    RT_LOG_WARN("CRtRudpConn::OnTimer, connection lost! Long time no packet!" << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, m_lowerTransport.Get());
    return;
  }
  if (GetOutstandingBytes() > kBufferWarnBytes)
    RT_LOG_WARN("CRtRudpConn::OnTimer, BuffSize=" << GetOutstandingBytes() << " this=" << static_cast<void*>(this));
  for (uint32_t channel = 0; channel < kChannels; ++channel) {
    if (m_waiting[channel].size() >= kWaitingWarnCount)
      RT_LOG_WARN("CRtRudpConn::OnTimer, too many out-of-ordered packets! channel="
                  << channel << " size=" << m_waiting[channel].size() << " this=" << static_cast<void*>(this));
  }
  if (m_keepAlive && !m_lingering) {
    // Just requests taken from m_requests set this flag, so a keepalive does not suppress the next
    // one. Being reliable, it also awaits an acknowledgement, which lets RunSendCycle notice a
    // dead peer on an idle connection.
    if (m_sentSinceTick)
      m_sentSinceTick = false;
    else
      QueueControlPacket(RUDP_PDU_KEEPALIVE, nullptr, RUDP_RELIABLE, 3);
  }
  CheckLosses();
}

void CRtRudpConn::CheckLosses() {
  bool notify = false;
  if (m_recvDropPackets == 0) {
    m_recvDropTick = 0;
  } else if (m_recvDropPackets < 8) {
    m_recvDropPackets = m_recvDropTick = 0;
  } else {
    RT_LOG_WARN("CRtRudpConn::OnTimer, m_recvDropPackets=" << m_recvDropPackets
                                                           << " this=" << static_cast<void*>(this));
    if (m_recvDropPackets < 25) {
      // The heavy-loss ticks must follow each other: counts of 30 and 30 notify, while 30, 10 and
      // 30 do not.
      m_recvDropTick = 0;
    } else if (++m_recvDropTick == 2) {
      RT_LOG_WARN("CRtRudpConn::OnTimer, m_recvDropTick=" << m_recvDropTick << " this=" << static_cast<void*>(this));
      m_recvDropTick = 0;
      notify = true;
    }
    m_recvDropPackets = 0;
  }

  if (m_sendDropPackets == 0) {
    // A tick without a dropped packet takes back one of the extra resends granted below, but not
    // under 1.
    if (m_inc >= 2) {
      RT_LOG_INFO("Reduce resend time, inc=" << m_inc << " this=" << static_cast<void*>(this));
      --m_inc;
    }
    m_sendDropTick = 0;
  } else if (m_sendDropPackets < 8) {
    m_sendDropPackets = m_sendDropTick = 0;
  } else if (m_inc <= 1) {
    RT_LOG_INFO("Add resend time, inc=" << m_inc << " m_sendDropPackets=" << m_sendDropPackets
                                        << " this=" << static_cast<void*>(this));
    // The first answer to losses is one more resend for limited requests queued from now on.
    // Starting from an m_inc of 1, three ticks of 30 drops raise it, count one and then notify.
    ++m_inc;
    m_sendDropPackets = m_sendDropTick = 0;
  } else {
    RT_LOG_WARN("CRtRudpConn::OnTimer, m_sendDropPackets=" << m_sendDropPackets
                                                           << " this=" << static_cast<void*>(this));
    if (m_sendDropPackets < 25) {
      m_sendDropPackets = m_sendDropTick = 0;
    } else {
      m_sendDropPackets = 0;
      if (++m_sendDropTick == 2) {
        RT_LOG_WARN("CRtRudpConn::OnTimer, m_sendDropTick=" << m_sendDropTick
                                                            << " this=" << static_cast<void*>(this));
        m_sendDropTick = 0;
        notify = true;
      }
    }
  }
  // Both directions share one call, so heavy loss in both at the same tick is reported once.
  if (notify && m_observer) m_observer->OnObserve("RUDP", nullptr);
}
