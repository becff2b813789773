/*
 * Carries messages over one transport as frames of a length, a channel and the bytes. Sending
 * holds at most one unfinished frame in m_pending; a channel refused meanwhile is marked in
 * m_waiting and told to try again once OnSend has emptied it. Receiving gathers bytes in
 * m_received until whole frames can go to the sink. A null m_transport means the link is closed.
 */
#include "servers/conference/DempPeerLink.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

namespace {
constexpr int kChannels = 2;
}  // namespace

DempPeerLink::DempPeerLink(IRtTransport* aTransport) : m_transport(aTransport) {
  m_transport->AddReference();
  m_transport->OpenWithSink(this);
}

DempPeerLink::~DempPeerLink() {
  if (m_pending) m_pending->DestroyChained();
  if (m_transport) {
    m_transport->Disconnect(RT_OK);
    m_transport->ReleaseReference();
  }
}

int DempPeerLink::Flush() {
  while (m_pending && m_transport) {
    const RtResult ret = m_transport->SendData(*m_pending, true, false);
    if (ret == RT_ERROR_PARTIAL_DATA) {
      // What was taken is gone from the chain; the rest waits for OnSend.
      m_pending = m_pending->ReclaimGarbage();
      if (m_pending) return ret;
      break;
    }
    if (ret != RT_OK) return ret;
    m_pending->DestroyChained();
    m_pending = nullptr;
  }
  return RT_OK;
}

int DempPeerLink::SendData(CRtMessageBlock& aData, int aChannel) {
  if (!m_transport) return RT_ERROR_NOT_INITIALIZED;
  const int channel = aChannel == 0 ? 0 : 1;
  if (m_pending) {
    m_waiting[channel] = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  const uint32_t length = aData.GetChainedLength();
  // Lowest byte first: 300 bytes on channel 1 give the head 44, 1, 0, 0, 1.
  unsigned char head[kFrameHead] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                    static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24),
                                    static_cast<unsigned char>(channel)};
  CRtMessageBlock headBlock(kFrameHead);
  headBlock.Write(head, kFrameHead);
  m_pending = headBlock.DuplicateChained();
  if (length) m_pending->Append(aData.DuplicateChained());
  const int ret = Flush();
  // The rest of the frame already waits in m_pending, so the caller must take it as sent; a
  // partial result would invite sending the message twice.
  return ret == RT_ERROR_PARTIAL_DATA ? RT_OK : ret;
}

void DempPeerLink::SendMessage(CRtMessageBlock& aData) { SendData(aData, 0); }

int DempPeerLink::SetOption(uint32_t aOption, void* aValue) {
  if (aOption == 3 && aValue) {
    m_uploadRate = *static_cast<uint32_t*>(aValue);
    return RT_OK;
  }
  return RT_ERROR_NOT_IMPLEMENTED;
}

void DempPeerLink::OnReceive(CRtMessageBlock& aData, IRtTransport*) {
  for (const CRtMessageBlock* block = &aData; block; block = block->GetNext())
    m_received.append(block->GetTopLevelReadPtr(), block->GetTopLevelLength());
  // The sink may release the link while it handles a message; this reference holds it until the
  // return.
  CRtAutoPtr<DempPeerLink> self(this);
  size_t at = 0;
  // The sink may also disconnect during a message, hence the transport check each round. With 12
  // bytes held and a length of 4, one frame takes 9 and the last 3 wait for more.
  while (m_transport && m_received.size() - at >= kFrameHead) {
    const auto* head = reinterpret_cast<const unsigned char*>(m_received.data() + at);
    const uint32_t length = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
    if (length > kMaxFrame) {
      RT_LOG_ERROR("DempPeerLink::OnReceive, frame too long, len=" << length << " this=" << static_cast<void*>(this));
      Close(RT_ERROR_FAILURE);
      return;
    }
    if (m_received.size() - at - kFrameHead < length) break;
    // One copy into a shared data block: what the data exchange keeps of it shares the bytes.
    CRtMessageBlock message(length);
    message.Write(m_received.data() + at + kFrameHead, length);
    at += kFrameHead + length;
    if (m_sink) m_sink->OnPeerData(message);
  }
  m_received.erase(0, at);
}

void DempPeerLink::OnSend(IRtTransport*) {
  CRtAutoPtr<DempPeerLink> self(this);
  if (Flush() != RT_OK) return;
  for (int channel = 0; channel < kChannels; ++channel) {
    if (!m_waiting[channel]) continue;
    // Cleared before the call, since the sink may send at once and be refused again, which sets it
    // anew.
    m_waiting[channel] = false;
    if (m_sink) m_sink->OnPeerSend(channel);
  }
}

void DempPeerLink::Close(int aReason) {
  if (!m_transport) return;
  IRtTransport* transport = m_transport;
  // Cleared first, so a call that comes back during Disconnect finds the link closed.
  m_transport = nullptr;
  transport->Disconnect(aReason);
  transport->ReleaseReference();
  if (m_sink) m_sink->OnPeerDisconnect(aReason);
}

void DempPeerLink::OnDisconnect(RtResult aReason, IRtTransport*) {
  CRtAutoPtr<DempPeerLink> self(this);
  if (!m_transport) return;
  m_transport->ReleaseReference();
  m_transport = nullptr;
  if (m_sink) m_sink->OnPeerDisconnect(aReason);
}

// Unlike Close, this tells the sink nothing: the caller is the one ending the link.
void DempPeerLink::Disconnect(int aReason) {
  if (!m_transport) return;
  IRtTransport* transport = m_transport;
  m_transport = nullptr;
  transport->Disconnect(aReason);
  transport->ReleaseReference();
}
