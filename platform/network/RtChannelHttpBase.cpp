/*
 * Moves messages between a transport and the parser and head that a derived channel supplies.
 * Received chains are parsed in a loop until the data runs short, the parser fails or the sink
 * closes the channel. Outgoing messages get their head and reach SendWhole_i, which gives them to
 * the transport or queues them in m_pMbSendBuf. The transport's OnSend drains that backlog, then
 * wakes a sink that was refused. Closing clears transport and sink, so code that runs after a sink
 * callback must check both again.
 */
#include "platform/network/RtChannelHttpBase.h"

#include "platform/network/RtConnBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

CRtChannelHttpBase::CRtChannelHttpBase(IRtTransport* aTransportId) : m_pTransportId(aTransportId) {
  RT_ASSERTE(m_pTransportId);
  // The creating thread becomes the channel's thread; SendWhole_i asserts that sends come from it.
  m_pThreadUser = CRtThreadManager::Instance()->GetCurrentThread();
  RT_ASSERTE(m_pThreadUser);
}

CRtChannelHttpBase::~CRtChannelHttpBase() {
  if (m_pMbSendBuf) m_pMbSendBuf->DestroyChained();
}

void CRtChannelHttpBase::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  RT_ASSERTE(m_pTransport.Get() == aTrptId);
  // Set only while this chain is being handled; outside that time TakeUnparsed returns an empty
  // string.
  m_pReceiving = &aData;
  HandleReceived(aData);
  m_pReceiving = nullptr;
}

CRtString CRtChannelHttpBase::TakeUnparsed() {
  if (!m_pReceiving) return CRtString();
  CRtString bytes = m_pReceiving->FlattenChained();
  // Marks the copied bytes as read, so HandleReceived finds a length of 0 when the sink returns
  // and stops instead of parsing them.
  m_pReceiving->AdvanceChainedReadPtr(static_cast<uint32_t>(bytes.size()));
  return bytes;
}

void CRtChannelHttpBase::HandleReceived(CRtMessageBlock& aData) {
  while (true) {
    RtResult rv = ParserHttpProtocol_t(aData);
    // The message is incomplete: its remainder arrives with a later OnReceive, and the sink hears
    // nothing yet.
    if (rv == RT_ERROR_PARTIAL_DATA) return;
    if (rv != RT_OK) {
      CloseAndReport(rv);
      return;
    }
    // The sink may have closed the channel while it handled the message.
    if (!m_pSink || !m_pTransport.Get() || aData.GetChainedLength() == 0) return;
    // The remaining bytes go to the sink in one piece; looping on would hand them to the parser.
    if (!ParsesPipelinedMessages()) {
      m_pSink->OnReceive(aData, m_pTransportId);
      return;
    }
  }
}

void CRtChannelHttpBase::OnSend(IRtTransport* aTrptId) {
  // Drained first, because the room is judged by what is left of the backlog.
  DrainBacklog(aTrptId);
  TellSinkOfRoom();
}

void CRtChannelHttpBase::DrainBacklog(IRtTransport* aTrptId) {
  RT_ASSERTE(m_pTransport.Get() == aTrptId);
  RT_ASSERTE_RETURN_VOID(m_pMbSendBuf);
  // Without a transport the result counts as success, so the branch below frees a backlog that has
  // nowhere to go.
  RtResult rv = m_pTransport.Get() ? m_pTransport->SendData(*m_pMbSendBuf, true, false, 2, true) : RT_OK;
  if (rv == RT_ERROR_PARTIAL_DATA) {
    // Part of the backlog remains; the chain may start at another block now, so the returned head
    // replaces the old one.
    m_pMbSendBuf = m_pMbSendBuf->ReclaimGarbage();
  } else {
    m_pMbSendBuf->DestroyChained();
    m_pMbSendBuf = nullptr;
  }
}

bool CRtChannelHttpBase::HasRoomToSend() const {
  // The bound is exclusive: with the default 0x100000 there is room at 1048575 queued bytes but
  // none at 1048576.
  return !m_pMbSendBuf || m_pMbSendBuf->GetChainedLength() < static_cast<uint32_t>(m_dwMaxBufLen);
}

void CRtChannelHttpBase::TellSinkOfRoom() {
  if (!m_bSendBlocked || !m_pSink || !HasRoomToSend()) return;
  // Cleared before the callback: the sink may send from inside OnSend and be refused again, and
  // that new mark must survive.
  m_bSendBlocked = false;
  m_pSink->OnSend(m_pTransportId);
}

void CRtChannelHttpBase::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_WARN("CRtChannelHttpBase::OnDisconnect, rv=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                      << " sink=" << static_cast<const void*>(m_pSink)
                                                      << " this=" << static_cast<const void*>(this));
  RT_ASSERTE(m_pTransport.Get() == aTrptId);
  CloseAndReport(aReason);
}

void CRtChannelHttpBase::CloseAndReport(RtResult aReason) {
  // Saved first, because Disconnect_i clears m_pSink and the sink is told only afterwards.
  IRtTransportSink* sink = m_pSink;
  Disconnect_i(aReason);
  RT_ASSERTE_RETURN_VOID(sink);
  sink->OnDisconnect(aReason, m_pTransportId);
}

// Returns the transport's own result, or RT_OK when there is none, so closing twice does no harm.
RtResult CRtChannelHttpBase::Disconnect_i(RtResult aReason) {
  RtResult rv = RT_OK;
  if (m_pTransport.Get()) {
    rv = m_pTransport->Disconnect(aReason);
    m_pTransport = nullptr;
  }
  m_pSink = nullptr;
  return rv;
}

// RT_OK means taken over, not sent: the data may still be waiting in the backlog.
RtResult CRtChannelHttpBase::SendWhole_i(CRtMessageBlock& aData) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_pThreadUser->GetThreadId()));
  if (m_pMbSendBuf) {
    // Nothing goes out past the backlog, so sends keep their order.
    m_pMbSendBuf->Append(aData.DuplicateChained());
    return RT_OK;
  }
  RtResult rv = m_pTransport->SendData(aData, true, false, 2, true);
  if (rv == RT_ERROR_PARTIAL_DATA) {
    // The transport did not take everything. The chain stays the caller's, so the backlog gets a
    // duplicate; from here on, later sends queue behind it.
    m_pMbSendBuf = aData.DuplicateChained();
    return RT_OK;
  }
  return rv;
}

RtResult CRtChannelHttpBase::HandOver(CRtMessageBlock& aData) { return SendWhole_i(aData); }

RtResult CRtChannelHttpBase::SendWithHead(CRtMessageBlock& aData, bool aStreams, const char* aChannelName) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  if (m_bNoContentLength) {
    OutgoingHead().SetHeader(CRtHttpAtomList::Content_Length, "");  // none left from an earlier send
  } else {
    SetContentLength(OutgoingHead(), aData, aStreams);
  }
  // The length field must be set before the head is turned into text. The added line break forms
  // the empty line that ends an HTTP head.
  CRtString head = FlattenOutgoingHead() + "\r\n";
  // The block points into the local string without owning it, so the string must live until
  // HandOver returns.
  CRtMessageBlock block(static_cast<uint32_t>(head.size()), head.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(head.size()));
  // The body travels behind the head without a copy; the head block frees only itself.
  if (aData.GetChainedLength() > 0 && SendsBody()) block.Append(&aData);
  // Virtual, so a derived channel can route the finished message elsewhere than straight to
  // SendWhole_i.
  RtResult rv = HandOver(block);
  if (rv != RT_OK) {
    RT_LOG_ERROR(aChannelName << "::SendPrivateData, it's impossible that sending first packet failed!"
                              << " this=" << static_cast<const void*>(this));
  }
  return rv;
}

RtResult CRtChannelHttpBase::SetContentLength(CRtHttpHeaderArray& aHead, CRtMessageBlock& aData, bool aStreams) {
  uint32_t length = aData.GetChainedLength();
  // A head sent once has its body follow in later sends: an empty first send says no length.
  bool announce = length > 0 || (!aStreams && AnnouncesEmptyBody());
  // Five bytes give "5". An empty message gives "0" only if it is not streamed and the channel
  // announces empty bodies; otherwise the value is empty.
  aHead.SetHeader(CRtHttpAtomList::Content_Length, announce ? std::to_string(length) : CRtString());
  return RT_OK;
}

// The command fixes the type behind aArg: int32_t for the buffer size, bool for the two head
// options. Other commands go down to the transport and fail without one.
RtResult CRtChannelHttpBase::SetOption(uint32_t aCommand, void* aArg) {
  switch (aCommand) {
    case RT_OPT_SEND_BUFFER_MAX_SIZE:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_dwMaxBufLen = *static_cast<int32_t*>(aArg);
      return RT_OK;
    case RT_OPT_HTTP_NO_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_bNoContentLength = *static_cast<bool*>(aArg);
      return RT_OK;
    case RT_OPT_HTTP_HEAD_ONCE:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_bHeadOnce = *static_cast<bool*>(aArg);
      return RT_OK;
    default:
      return m_pTransport.Get() ? m_pTransport->SetOption(aCommand, aArg) : RT_ERROR_NULL_POINTER;
  }
}

RtResult CRtChannelHttpBase::GetOption(uint32_t aCommand, void* aArg) {
  switch (aCommand) {
    // Answered here rather than passed down, so a caller sees the channel's type and not that of
    // the transport below.
    case RT_OPT_TRANSPORT_TYPE:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<uint32_t*>(aArg) = CTYPE_HTTP;
      return RT_OK;
    case RT_OPT_SEND_BUFFER_MAX_SIZE:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<int32_t*>(aArg) = m_dwMaxBufLen;
      return RT_OK;
    case RT_OPT_HTTP_NO_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<bool*>(aArg) = m_bNoContentLength;
      return RT_OK;
    case RT_OPT_HTTP_HEAD_ONCE:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<bool*>(aArg) = m_bHeadOnce;
      return RT_OK;
    default:
      // Unknown queries reach the transport, which lets a caller ask about the connection through
      // the channel while it is open.
      return m_pTransport.Get() ? m_pTransport->GetOption(aCommand, aArg) : RT_ERROR_NULL_POINTER;
  }
}
