// The receiving half of CRtRudpConn: acknowledgements and the round-trip estimate, duplicate
// filtering by packet number, sequencing and ordering per channel, reassembly of split packets
// and the dispatch of complete packets by type.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtRudpConn.h"
#include "platform/network/RtRudpPacketCodec.h"

namespace {
// Limits the log text: a byte takes at most three characters, so a dump stays within 3072.
constexpr uint32_t kMaxDumpBytes = 1024;
// Both limits apply to m_roundTripTime in UpdateRoundTrip. They give computed time-outs between 90
// ms (3 x 30) and 3000 ms (2 x 1500).
constexpr int64_t kMinRoundTripMs = 30;
constexpr int64_t kMaxRoundTripMs = 1500;
constexpr int kClosingAcknowledgementCopies = 3;
constexpr int64_t kAcknowledgementDelayUs = 10000;
// Caps m_numbersPassed and with it how many numbers AcknowledgeRecentAgain repeats.
constexpr uint32_t kRecentNumbers = 4096;

// Bytes are printed without a leading zero, so 0x0a appears as "a".
CRtString HexDump(const BitStream& aStream) {
  CRtString text;
  const int bytes = std::min<int>(aStream.GetNumberOfBytesUsed(), kMaxDumpBytes);
  char item[8];
  for (int i = 0; i < bytes; ++i) {
    std::snprintf(item, sizeof item, "%x ", aStream.GetData()[i]);
    text += item;
  }
  return text;
}
}  // namespace

// The acknowledgements come first in a datagram and the packets follow back to back, so both are
// read from one stream in that order. Without sendAtOnce the time used is that of the last send
// cycle, not of the arrival.
void CRtRudpConn::OnReceive_i(CRtMessageBlock& aData) {
  if (aData.GetChainedLength() != aData.GetTopLevelLength()) {
    RT_LOG_ERROR("CRtRudpConn::OnReceive_i, unexpected! chainlen=" << aData.GetChainedLength() << " topLen="
                                                                   << aData.GetTopLevelLength()
                                                                   << " this=" << static_cast<void*>(this));
    // The stream below reads one contiguous buffer, which a chain of several blocks does not
    // offer.
    return;
  }
  // Sending at once, acknowledgements leave at once too: their round trips are timed to the
  // microsecond rather than to the last send pass.
  const int64_t now = m_settings.sendAtOnce ? std::max(NowUs(), m_lastCycleTime) : m_lastCycleTime;
  m_lastReceiveTime = now;
  BitStream stream(reinterpret_cast<const unsigned char*>(aData.GetTopLevelReadPtr()), aData.GetTopLevelLength(),
                   false);
  // If the acknowledgements cannot be read, the start of the packets is unknown and the rest of
  // the datagram is dropped.
  if (!TakeInAcknowledgements(stream, now)) return;
  // A packet may close the connection; what follows it in the datagram is then of no use.
  while (!IsClosed()) {
    RtRudpPacket* packet = CreateInternalPacketFromBitStream(stream, now);
    if (!packet) break;
    // Ownership of the packet passes on here; it must not be used afterwards.
    TakeInPacket(packet, now);
  }
  if (m_settings.sendAtOnce && !IsClosed()) ScheduleAnswer(now);
}

// Runs after the whole datagram was taken in, so packets it acknowledged no longer count as due. A
// due resend takes precedence over the delayed pass for acknowledgements.
void CRtRudpConn::ScheduleAnswer(int64_t aNow) {
  const RtRudpPacket* oldest = OldestUnacknowledged();
  if (oldest && IsResendDue(*oldest, aNow)) {
    ScheduleSendAt(aNow);
  } else if (!m_pendingAcks.IsEmpty()) {
    // Acknowledgements wait a moment for an answer to ride along or for more to share a datagram.
    ScheduleSendAt(aNow + kAcknowledgementDelayUs);
  }
}

RtRudpPacket* CRtRudpConn::CreateInternalPacketFromBitStream(BitStream& aStream, int64_t aNow) {
  // Up to 7 bits can be left over as padding of the last byte, so this is the normal end of a
  // datagram and is not logged.
  if (aStream.GetNumberOfUnreadBits() < 8) return nullptr;
  RtRudpPacket* packet = m_pPacketPool->Get();
  packet->creationTime = aNow;
  const char* field = "";
  bool lengthRead = false;
  uint32_t length = 0;
  if (CRtRudpPacketCodec::Read(aStream, *packet, field, lengthRead, length)) return packet;

  // The codec names the field it failed on. These texts have to match its names, or the extra
  // detail is not logged.
  if (std::strcmp(field, "byteLength") == 0)
    RT_LOG_WARN("CRtRudpConn::CreateInternalPacketFromBitStream, rv=" << lengthRead << " byteLength=" << length
                                                                       << " this=" << static_cast<void*>(this));
  else if (std::strcmp(field, "data") == 0)
    RT_LOG_WARN("CRtRudpConn::CreateInternalPacketFromBitStream, byteLength=" << length
                                                                              << " this=" << static_cast<void*>(this));
  // Rounds up to whole bytes: 13 unread bits give (13 + 7) / 8 = 2.
  const int unread = (aStream.GetNumberOfBitsUsed() - aStream.GetReadOffset() + 7) / 8;
  RT_LOG_WARN("CRtRudpConn::CreateInternalPacketFromBitStream, read "
              << field << " failed! pduType=" << int(packet->pduType) << " packetNo=" << packet->packetNo
              << " unread=" << unread << " total=" << aStream.GetNumberOfBytesUsed()
              << " this=" << static_cast<void*>(this));
  RT_LOG_WARN("CRtRudpConn::CreateInternalPacketFromBitStream, bitStream: " << HexDump(aStream)
                                                                             << " this=" << static_cast<void*>(this));
  // The record goes back even though it was only partly filled. Null ends the datagram, since the
  // start of a next packet cannot be found; packets already read from it stay handled.
  ReleasePacket(packet);
  return nullptr;
}

// Returns false only when the bits cannot be read. A datagram without acknowledgements is valid
// and returns true at once.
bool CRtRudpConn::TakeInAcknowledgements(BitStream& aStream, int64_t aNow) {
  bool hasAcks = false;
  if (!aStream.ReadBit(hasAcks)) return false;
  if (!hasAcks) return true;
  std::vector<CRtRudpAckRanges::Range> ranges;
  if (!CRtRudpAckRanges::Read(aStream, ranges)) return false;
  std::vector<int64_t> samples;
  for (const CRtRudpAckRanges::Range& range : ranges) {
    // Only numbers still outstanding need work; a range may span every number there is.
    auto it = m_resendTree.lower_bound(range.minIndex);
    while (it != m_resendTree.end() && it->first <= range.maxIndex) {
      const uint16_t number = it->first;
      // HandleAck erases the entry, so the iterator has to move on first; erasing from a map
      // leaves the other iterators valid.
      ++it;
      HandleAck(number, aNow, samples);
    }
    // Zero stands for nothing outstanding. While something is, any range moves the time forward,
    // even one that acknowledges nothing new.
    m_lastAckTime = m_resendTree.empty() ? 0 : aNow;
  }
  // The samples of the whole datagram are averaged in one step, and the sink is told only after
  // all payloads are released, so it sees the final count of outstanding bytes.
  UpdateRoundTrip(samples);
  NotifySendableAfterAcks();
  return true;
}

// A number that is no longer outstanding, as after a repeated acknowledgement, changes nothing but
// m_lastAckTime.
void CRtRudpConn::HandleAck(uint16_t aNumber, int64_t aNow, std::vector<int64_t>& aSamples) {
  auto found = m_resendTree.find(aNumber);
  if (found != m_resendTree.end()) {
    RtRudpPacket* packet = found->second;
    m_resendTree.erase(found);
    const int64_t sample = (aNow - packet->sendTime) / 1000;
    // Everything that needs sendTime has to read it before it is set to 0 below.
    m_latestAckedSendTime = std::max(m_latestAckedSendTime, packet->sendTime);
    // A packet sent more than once cannot tell which of its transmissions was answered.
    if (m_settings.adaptiveResend && packet->creationTime == packet->sendTime && aNow >= packet->sendTime)
      SampleRoundTrip(aNow - packet->sendTime);
    packet->sendTime = 0;  // the record leaves the resend queue when the sender reaches it
    ReleasePayload(*packet);
    // Drops samples under a millisecond and outliers: with an estimate of 100 ms, 1 to 299 are
    // taken and 300 is not.
    if (sample >= 1 && sample < 3 * m_roundTripTime) aSamples.push_back(sample);
  }
  m_lastAckTime = m_resendTree.empty() ? 0 : aNow;
}

// The old estimate weighs as much as one sample. From 100 ms, samples of 40 and 70 give 210 / 3 =
// 70 ms and a time-out of 210 ms.
void CRtRudpConn::UpdateRoundTrip(const std::vector<int64_t>& aSamples) {
  if (aSamples.empty()) return;
  int64_t sum = m_roundTripTime;
  for (int64_t sample : aSamples) sum += sample;
  m_roundTripTime = std::clamp<int64_t>(sum / int64_t(1 + aSamples.size()), kMinRoundTripMs, kMaxRoundTripMs);
  if (m_settings.adaptiveResend && m_rttSampled) return;  // the time-out follows the samples
  // The three bands meet without a drop: 79 ms gives 237 ms, 80 to 119 give 240 ms, and 120 gives
  // 240 ms again before it rises.
  if (m_roundTripTime <= 79)
    m_resendTimeout = m_roundTripTime * 3 * 1000;
  else if (m_roundTripTime < 120)
    m_resendTimeout = 240000;
  else
    m_resendTimeout = m_roundTripTime * 2 * 1000;
}

void CRtRudpConn::NotifySendableAfterAcks() {
  if (m_sendBlocked && GetOutstandingBytes() < m_maxSendBufferSize && m_sink) {
    // Cleared before the callback, so that a block that arises while the sink sends again is not
    // wiped out.
    m_sendBlocked = false;
    m_sink->OnSend(this);
  }
}

// Takes ownership: on each path the packet is released, stored as a fragment, queued for its turn
// or handled. Fragments have packet numbers of their own, so the duplicate filter comes before
// reassembly, while ordering applies to the whole packet.
void CRtRudpConn::TakeInPacket(RtRudpPacket* aPacket, int64_t aNow) {
  if (RtRudpPacket::IsReliable(aPacket->reliability) && !PassNumberFilter(aPacket->packetNo, aNow)) {
    ReleasePacket(aPacket);
    return;
  }
  // Old assemblies go before the fragment looks for its own, so that a reused split id does not
  // join a stale one.
  if (aPacket->splitPacketCount != 0) PurgeAssemblies(aNow);
  if (aPacket->reliability == RUDP_UNRELIABLE_SEQ || aPacket->reliability == RUDP_RELIABLE_SEQ) {
    uint16_t& expected = m_nextSequenceExpected[aPacket->channelID];
    const uint16_t index = aPacket->orderingID;
    // The 16-bit difference tells old from new across the wrap. With 2 expected, 65535 lies 3
    // behind and is dropped; with 5 expected, 9 is delivered and 5 to 8 are refused from then on.
    if (index != expected && uint16_t(expected - index) < 32768) {  // older than the newest seen
      ReleasePacket(aPacket);
      return;
    }
    if (aPacket->splitPacketCount != 0 && !(aPacket = StoreFragment(aPacket, aNow))) return;
    // Moves on only when the packet is whole. Done at the first fragment, it would make the
    // remaining ones, which share the index, look old.
    expected = uint16_t(index + 1);
    HandleReceivedPacket(aPacket);
    return;
  }
  if (aPacket->splitPacketCount != 0 && !(aPacket = StoreFragment(aPacket, aNow))) return;
  if (aPacket->reliability == RUDP_RELIABLE_ORDER)
    DeliverInOrder(aPacket);
  else
    HandleReceivedPacket(aPacket);
}

// Entry i of m_receiveWindow stands for number m_nextExpectedNo + i: 0 once it has arrived,
// otherwise the time at which it is given up. With 100 expected and an empty window, 103 adds
// deadlines for 100 to 102 and a 0 for itself; when those three arrive, the next expected number
// becomes 104.
bool CRtRudpConn::PassNumberFilter(uint16_t aNumber, int64_t aNow) {
  m_pendingAcks.Insert(aNumber);  // a duplicate is acknowledged again
  const uint16_t distance = uint16_t(aNumber - m_nextExpectedNo);
  if (distance == 0) {
    // The front entry belongs to the number that just arrived. Entry and number move together, or
    // the window would be read one off.
    if (!m_receiveWindow.empty()) m_receiveWindow.pop_front();
    ++m_nextExpectedNo;
    m_numbersPassed = std::min<uint32_t>(m_numbersPassed + 1, kRecentNumbers);
  } else if (distance >= 32768) {
    // Behind the window: the number was received or given up before.
    return false;
  } else if (distance < m_receiveWindow.size()) {
    if (m_receiveWindow[distance] == 0) return false;
    m_receiveWindow[distance] = 0;
  } else {
    // The distance is at least the window's size, so this only grows it, and the deadlines go just
    // to the numbers newly found missing. The window holds at most 32768 entries.
    m_receiveWindow.resize(distance, aNow + kGiveUpMissingUs);
    m_receiveWindow.push_back(0);
  }
  SlideWindow(aNow);
  return true;
}

// One comparison covers both cases at the front, since an arrived number is stored as 0 and a
// missing one as its deadline. The loop stops at the first number still being waited for.
void CRtRudpConn::SlideWindow(int64_t aNow) {
  while (!m_receiveWindow.empty() && m_receiveWindow.front() < aNow) {
    if (m_receiveWindow.front() != 0) ++m_recvDropPackets;  // missing for 10 s: given up
    m_receiveWindow.pop_front();
    ++m_nextExpectedNo;
    m_numbersPassed = std::min<uint32_t>(m_numbersPassed + 1, kRecentNumbers);
  }
}

void CRtRudpConn::PurgeAssemblies(int64_t aNow) {
  for (auto it = m_assemblies.begin(); it != m_assemblies.end();) {
    const int64_t limit = IsReliableAssembly(it->second) ? kReliableAssemblyLimitUs : kGiveUpMissingUs;
    // An assembly exactly at its limit is still kept. Each new fragment restarts the time, so a
    // slow but steady packet survives.
    if (aNow - it->second.lastFragmentTime <= limit)
      ++it;
    else
      it = DropAssembly(it);
  }
}

// Returns the following iterator so that callers can erase while they walk the map. The total is
// reduced by the stored cost, as the fragments are gone by then.
CRtRudpConn::Assemblies::iterator CRtRudpConn::DropAssembly(Assemblies::iterator aAssembly) {
  for (auto& [index, fragment] : aAssembly->second.fragments) ReleasePacket(fragment);
  m_assemblyCost -= aAssembly->second.cost;
  return m_assemblies.erase(aAssembly);
}

bool CRtRudpConn::IsReliableAssembly(const Assembly& aAssembly) {
  // An assembly is never empty: StoreFragment adds a fragment as soon as it creates one, so
  // begin() is valid.
  return RtRudpPacket::IsReliable(aAssembly.fragments.begin()->second->reliability);
}

// May drop the assembly whose fragment was just stored, so the caller must not use its reference
// or the fragment afterwards.
void CRtRudpConn::BoundAssemblies() {
  if (m_assemblyCost <= kMaxAssemblyCost) return;
  // All of them at once, so that a peer that keeps the bound reached costs no search per fragment.
  for (auto it = m_assemblies.begin(); it != m_assemblies.end();)
    it = IsReliableAssembly(it->second) ? std::next(it) : DropAssembly(it);
  if (m_assemblyCost <= kMaxAssemblyCost) return;
  RT_LOG_WARN("CRtRudpConn::OnReceive_i, too many split fragments held! size=" << m_assemblyCost
                                                                                << " this=" << static_cast<void*>(this));
  // The closed status also ends the packet loop of OnReceive_i.
  OnDisconnect(RT_ERROR_NETWORK_INVALID_PDU, m_lowerTransport.Get());
}

// The first fragment held fixes the count for its split id. Unreliable fragments have not passed
// the number filter, so copies of them are caught here.
RtRudpPacket* CRtRudpConn::StoreFragment(RtRudpPacket* aFragment, int64_t aNow) {
  auto found = m_assemblies.find(aFragment->splitPacketID);
  const bool fits = aFragment->splitPacketIndex < aFragment->splitPacketCount &&
                    (found == m_assemblies.end() ||
                     found->second.fragments.begin()->second->splitPacketCount == aFragment->splitPacketCount);
  // A fragment that cannot belong to a whole packet, or that is already held, is dropped.
  if (!fits || (found != m_assemblies.end() && found->second.fragments.count(aFragment->splitPacketIndex))) {
    ReleasePacket(aFragment);
    return nullptr;
  }
  Assembly& assembly = m_assemblies[aFragment->splitPacketID];
  assembly.fragments.emplace(aFragment->splitPacketIndex, aFragment);
  assembly.lastFragmentTime = aNow;
  const size_t cost = WaitingCost(*aFragment);
  assembly.cost += cost;
  m_assemblyCost += cost;
  if (assembly.fragments.size() < aFragment->splitPacketCount) {
    BoundAssemblies();
    return nullptr;
  }
  // The newest fragment may be released in the loop below, so its split id is copied first.
  const uint16_t splitId = aFragment->splitPacketID;
  // The fragments live on in the whole packet, so the cost is taken off here instead of through
  // DropAssembly, which would release them.
  m_assemblyCost -= assembly.cost;

  // The indexes are distinct and below the count, so a full map holds each one, sorted. The first
  // is fragment 0, whose record carries the whole packet's type, channel and ordering index.
  RtRudpPacket* whole = assembly.fragments.begin()->second;
  for (auto it = std::next(assembly.fragments.begin()); it != assembly.fragments.end(); ++it) {
    RtRudpPacket* part = it->second;
    if (part->data) {
      if (whole->data)
        whole->data->Append(part->data);
      else
        whole->data = part->data;
      // The chain now belongs to the whole packet and must not go with the fragment's record.
      part->data = nullptr;
    }
    ReleasePacket(part);
  }
  // Zero marks the packet as not split.
  whole->splitPacketCount = 0;
  whole->creationTime = aNow;
  whole->sendTime = 0;
  m_assemblies.erase(splitId);
  return whole;
}

// With 7 expected and 9 and 8 waiting, the arrival of 7 delivers 7, 8 and 9 and leaves 10
// expected.
void CRtRudpConn::DeliverInOrder(RtRudpPacket* aPacket) {
  const uint8_t channel = aPacket->channelID;
  uint16_t& expected = m_nextOrderExpected[channel];
  if (aPacket->orderingID != expected) {
    QueueAheadOfTurn(aPacket);
    return;
  }
  HandleReceivedPacket(aPacket);
  ++expected;
  std::vector<RtRudpPacket*>& waiting = m_waiting[channel];
  bool found = true;
  // A delivered packet may close the connection, and then the rest must not reach the user.
  while (found && !IsClosed()) {
    found = false;
    // The waiting packets are kept in order of arrival, so each round searches the list from the
    // start for the next index.
    for (size_t i = 0; i < waiting.size(); ++i) {
      if (waiting[i]->orderingID != expected) continue;
      RtRudpPacket* next = waiting[i];
      // The packet leaves the list and the total before it is handled, because
      // HandleReceivedPacket releases the record.
      waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
      m_waitingCost -= WaitingCost(*next);
      HandleReceivedPacket(next);
      ++expected;
      found = true;
      break;
    }
  }
}

// The fixed part makes empty packets count too: at 256 bytes each, 32768 of them fill the 8 MiB
// allowed for waiting ones. A waiting packet's payload must stay unchanged, so that the same cost
// is taken off as was added.
size_t CRtRudpConn::WaitingCost(const RtRudpPacket& aPacket) {
  return kWaitingPacketOverhead + (aPacket.data ? aPacket.data->GetChainedLength() : 0);
}

void CRtRudpConn::QueueAheadOfTurn(RtRudpPacket* aPacket) {
  const uint8_t channel = aPacket->channelID;
  const uint16_t expected = m_nextOrderExpected[channel];
  std::vector<RtRudpPacket*>& waiting = m_waiting[channel];
  // With 5 expected, index 4 gives 65535 and lies behind, while 6 gives 1 and waits.
  if (uint16_t(aPacket->orderingID - expected) >= 32768) {
    // Only a copy of something delivered or given up can lie behind: it is dropped rather
    // than kept where nothing would ever take it out.
    RT_LOG_ERROR("CRtRudpConn::OnReceive_i, waitingOrderId " << expected << " while getting " << aPacket->orderingID
                                                             << " waitingPacketId " << m_nextExpectedNo
                                                             << " and getting " << aPacket->packetNo
                                                             << " this=" << static_cast<void*>(this));
    ReleasePacket(aPacket);
    return;
  }
  // A second packet with an index already waiting would be left behind once the first is
  // delivered, and stand in for the genuine one when the index comes round again.
  const bool held = std::any_of(waiting.begin(), waiting.end(), [&](const RtRudpPacket* aWaiting) {
    return aWaiting->orderingID == aPacket->orderingID;
  });
  if (held) {
    ReleasePacket(aPacket);
    return;
  }
  m_waitingCost += WaitingCost(*aPacket);
  // Stored before the bound is checked, so that the packet has an owner when the connection is
  // closed. The bound covers all channels together.
  waiting.push_back(aPacket);
  if (m_waitingCost > kMaxWaitingCost) {
    RT_LOG_WARN("CRtRudpConn::OnReceive_i, too many out-of-order packets held! size=" << m_waitingCost
                                                                                      << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_INVALID_PDU, m_lowerTransport.Get());
  }
}

// The last stop of a received packet. It is released at the end, so a handler that needs the
// payload for longer has to take its own.
void CRtRudpConn::HandleReceivedPacket(RtRudpPacket* aPacket) {
  switch (aPacket->pduType) {
    case RUDP_PDU_CONN_REQ:
      HandleConnReqPdu(aPacket->data);
      break;
    case RUDP_PDU_CONN_RESP:
      HandleConnRespPdu(aPacket->data);
      break;
    case RUDP_PDU_SHUTDOWN:
      HandleShutdownPdu();
      break;
    case RUDP_PDU_KEEPALIVE:
      m_ackWentOut = false;  // the peer asks for its acknowledgements now
      // Runs a send pass now, with the time of the last cycle, instead of waiting for the next
      // tick.
      UpdateSending(m_lastCycleTime);
      break;
    case RUDP_PDU_DATA:
      if (m_status == RUDP_STATE_OPEN) {
        if (m_sink && aPacket->data) m_sink->OnReceive(*aPacket->data, this);
      } else if (m_status == RUDP_STATE_CONN_REQ_SENT) {
        // Data can overtake the connect response when that is lost and resent.
        CacheEarlyData(aPacket->data);
      }
      break;
    default:
      RT_LOG_WARN("CRtRudpConn::HandleReceivedPacket, unknown pdu! type=" << int(aPacket->pduType) << " state=" << m_status
                                                                          << " this=" << static_cast<void*>(this));
      // An unknown type ends the connection only during the sync phase; in other states it is
      // logged and skipped.
      if (m_status == RUDP_STATE_SYNC_SENT || m_status == RUDP_STATE_SYNC_RCVD)
        OnDisconnect(RT_ERROR_NETWORK_HANDSHAKE_FAILED, m_lowerTransport.Get());
      break;
  }
  ReleasePacket(aPacket);
}

void CRtRudpConn::HandleShutdownPdu() {
  RT_LOG_INFO("CRtRudpConn::HandleShutdownPdu, state=" << m_status << " this=" << static_cast<void*>(this));
  m_ackWentOut = false;  // the acknowledgement of the shutdown must leave before the close
  if (m_settings.sendAtOnce) {
    // Acknowledgements that went one datagram each are gone for good with a lost one once this
    // end has closed, and the peer would keep resending until its no-acknowledgement limit: the
    // recent numbers are acknowledged again, in copies.
    for (int copy = 0; copy < kClosingAcknowledgementCopies; ++copy) {
      // The set is filled anew before each pass, so that each copy carries the recent numbers.
      AcknowledgeRecentAgain();
      UpdateSending(m_lastCycleTime);
    }
  } else {
    UpdateSending(m_lastCycleTime);
  }
  // Comes after the send passes because it closes the lower transport they use.
  OnDisconnect(RT_ERROR_NETWORK_PEER_SHUTDOWN, m_lowerTransport.Get());
}

void CRtRudpConn::AcknowledgeRecentAgain() {
  // Early in a connection fewer numbers have passed than the cap: after 5, only 4 down to 0 are
  // repeated, not 65535 and below, which never came.
  const uint32_t behind = std::min<uint32_t>(kRecentNumbers, m_numbersPassed);
  for (uint32_t back = 1; back <= behind; ++back) m_pendingAcks.Insert(uint16_t(m_nextExpectedNo - back));
  for (size_t ahead = 0; ahead < m_receiveWindow.size(); ++ahead) {
    // Entries that are not 0 are still missing and must not be acknowledged. With 100 expected and
    // only 101 arrived ahead, just 101 is added.
    if (m_receiveWindow[ahead] == 0) m_pendingAcks.Insert(uint16_t(m_nextExpectedNo + ahead));
  }
}
