#include "platform/network/RtChannelHttpServer.h"

#include <string_view>
#include <utility>

#include "platform/network/RtConnBase.h"
#include "platform/network/RtHttpFieldList.h"
#include "platform/network/RtHttpOutgoingText.h"
#include "platform/network/RtHttpUploadFileInfo.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

using A = CRtHttpAtomList;

namespace {
// The status texts of the answers the channel gives by itself.
const char* RefusalText(int32_t aStatus) {
  switch (aStatus) {
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Bad Request";
  }
}
}  // namespace

CRtChannelHttpServer::CRtChannelHttpServer(IRtTransport* aTransport)
    : CRtChannelHttpBase(static_cast<IRtChannelHttpServer*>(this)),
      m_ParserRequest(m_RequestHeader, this),
      m_WaitTimer([this](Wait aWait) { OnWaitedTooLong(aWait); }) {
  RT_ASSERTE(aTransport);
  m_pTransport = aTransport;
  m_ParserRequest.SetMaxBodyLength(static_cast<uint32_t>(m_RequestHeader.GetMaxContentLength()));
}

CRtChannelHttpServer::~CRtChannelHttpServer() {
  if (m_pMbPending) m_pMbPending->DestroyChained();
  Disconnect_i(RT_OK);
}

RtResult CRtChannelHttpServer::OpenWithSink(IRtTransportSink* aSink) {
  m_pSink = aSink;
  if (m_bOpened) return RT_OK;
  m_bOpened = true;
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  // A client may finish sending right after its request and still wait for the answer.
  bool reportShutdown = true;
  m_pTransport->SetOption(RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN, &reportShutdown);
  RtResult rv = m_pTransport->OpenWithSink(this);
  if (rv == RT_OK) WatchTheClient();
  return rv;
}

RtResult CRtChannelHttpServer::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  const CRtHttpServerRequestQueue::Request delivering = m_Requests.Delivering();
  RtResult rv;
  if (m_pStreaming && (!delivering || delivering == m_pStreaming)) {
    // While a stream is open, what is sent outside another request's hand-over continues it.
    rv = SendContinuation(aData);
  } else {
    m_pAnswering = delivering ? delivering : m_Requests.Target();
    // One stream at a time: an answer given meanwhile to another request goes whole.
    const bool startsStream = m_bHeadOnce && !m_pStreaming;
    const bool completes = !startsStream && m_pAnswering->Answer().GetStatus() >= 200;
    rv = SendWithHead(aData, startsStream, "CRtChannelHttpServer");
    if (rv == RT_OK && startsStream) m_pStreaming = m_pAnswering;
    if (rv == RT_OK && completes) m_pAnswering->SetAnswered();
    m_pAnswering = nullptr;
  }
  if (rv != RT_OK) return rv;
  if (aDestroy) aData.DestroyChained();
  OnAnswerGiven();
  return RT_OK;
}

RtResult CRtChannelHttpServer::SendContinuation(CRtMessageBlock& aData) {
  // The body that follows a head sent once has no place after a HEAD.
  if (m_pStreaming->IsHead()) return RT_OK;
  RT_ASSERTE_RETURN(aData.GetChainedLength() > 0, RT_ERROR_INVALID_ARG);
  // Unlike a whole answer, a stream's bytes are refused past the bound, wherever they wait; the
  // sender hears OnSend when to go on.
  if (m_bSendBlocked || AnswersPileUp()) {
    m_bSendBlocked = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  if (!m_Requests.MaySend(*m_pStreaming)) {
    m_Requests.Hold(*m_pStreaming, aData);
    return RT_OK;
  }
  return SendWhole_i(aData);
}

RtResult CRtChannelHttpServer::HandOver(CRtMessageBlock& aData) {
  if (!m_Requests.MaySend(*m_pAnswering)) {
    // An earlier answer is still to come: this one waits for it.
    m_Requests.Hold(*m_pAnswering, aData);
    return RT_OK;
  }
  // A message waits whole however full the backlog is.
  return SendWhole_i(aData);
}

void CRtChannelHttpServer::EndStream() {
  CRtHttpServerRequestQueue::Request streamed = std::exchange(m_pStreaming, nullptr);
  if (!streamed) return;
  streamed->SetAnswered();
  OnAnswerGiven();
}

void CRtChannelHttpServer::OnAnswerGiven() {
  SendAnswersInOrder();
  if (!m_pTransport.Get() || m_bClosing) return;
  // A pipelined request read meanwhile may wait for leave to send its body.
  if (m_Requests.Empty() && !m_bResetParser && !m_ParserRequest.IsFinished()) AnswerExpectContinue();
  ReadKeptRequests();
  FinishIfClientDone();
  WatchTheClient();
  TellSinkOfRoom();
}

void CRtChannelHttpServer::SendAnswersInOrder() {
  while (CRtHttpServerRequest* front = m_Requests.Front()) {
    if (CRtMessageBlock* held = m_Requests.TakeHeldOfFront()) {
      RtResult rv = SendWhole_i(*held);
      held->DestroyChained();
      if (rv != RT_OK) return;
    }
    if (!front->IsAnswered()) return;
    const bool closes = front->ClosesAfter();
    m_Requests.PopFront();
    if (closes) {
      CloseWhenSent();
      return;
    }
  }
}

void CRtChannelHttpServer::CloseWhenSent() {
  m_bClosing = true;
  m_WaitTimer.Stop();
  if (HasBytesToPutOut()) return;  // OnSend closes once they are out
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  CloseAndReport(m_closeReason);
}

bool CRtChannelHttpServer::HasBytesToPutOut() {
  if (m_pMbSendBuf) return true;
  // A transport may take a send whole and keep what the socket did not take; it then refuses
  // even an empty send, and tells with OnSend when it has put them out.
  CRtMessageBlock nothing(0u);
  return m_pTransport.Get() && m_pTransport->SendData(nothing, true, false, 2, true) == RT_ERROR_PARTIAL_DATA;
}

void CRtChannelHttpServer::FinishIfClientDone() {
  // Within a read, requests behind the one just answered may still be unparsed.
  if (m_bPeerShutdown && !m_bReading && !m_bClosing && m_pTransport.Get() && m_Requests.Empty() &&
      m_strUnread.empty())
    CloseWhenSent();
}

void CRtChannelHttpServer::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  if (aData.GetChainedLength() == 0) {
    // The client has sent all it will: the answers it waits for still go out, then the close.
    m_bPeerShutdown = true;
    if (!m_Requests.Empty() || m_bClosing || !m_strUnread.empty()) return;
    CloseAndReport(RT_ERROR_NETWORK_SOCKET_ERROR);
    return;
  }
  m_bReading = true;
  CRtChannelHttpBase::OnReceive(aData, aTrptId);
  m_bReading = false;
  ReadKeptRequests();
  WatchTheClient();
}

void CRtChannelHttpServer::OnSend(IRtTransport* aTrptId) {
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  // The transport also says so when it took a send whole and has since put out what it kept.
  if (m_pMbSendBuf) CRtChannelHttpBase::OnSend(aTrptId);
  if (m_bClosing) {
    if (m_pTransport.Get() && !HasBytesToPutOut()) CloseAndReport(m_closeReason);
    return;
  }
  ReadKeptRequests();
  FinishIfClientDone();
  WatchTheClient();
  TellSinkOfRoom();
}

RtResult CRtChannelHttpServer::ParserHttpProtocol_t(CRtMessageBlock& aData) {
  if (m_bResetParser) {
    m_bResetParser = false;
    m_ParserRequest.Reset();
  }
  if (m_bReadingEnded) {
    // Nothing after a request that ends the connection is served.
    aData.AdvanceChainedReadPtr(aData.GetChainedLength());
    return RT_ERROR_PARTIAL_DATA;
  }
  // Bytes kept earlier come first; a new request is not begun while answers pile up.
  if (!m_strUnread.empty() || (!m_ParserRequest.HasStarted() && AnswersPileUp())) return KeepUnread(aData);
  RtResult rv = m_ParserRequest.Parse(aData);
  // A head's bound ends with the head; its body's starts once the client may send it.
  if (m_RequestHeader.HaveAllHeaders()) m_WaitTimer.Watch(AwaitsBody() ? Wait::Body : Wait::Nothing);
  if (rv == RT_ERROR_PARTIAL_DATA) {
    AnswerExpectContinue();
    return rv;
  }
  if (rv != RT_OK) {
    // What follows might be the refused request's body: none of it is read as a request.
    aData.AdvanceChainedReadPtr(aData.GetChainedLength());
    return RefuseRequest(m_ParserRequest.GetRefusalStatus(), RT_ERROR_FAILURE);
  }
  return DeliverRequest();
}

RtResult CRtChannelHttpServer::DeliverRequest() {
  CRtMessageBlock* body = nullptr;
  RtResult rv = m_ParserRequest.GetContent(body);
  if (rv != RT_OK) return rv;
  m_bContinueSent = false;
  m_bServedOne = true;
  const bool closes = RequestAsksToClose();
  if (closes) m_bReadingEnded = true;
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  m_Requests.SetDelivering(m_Requests.Add(m_RequestHeader, closes));
  CRtMessageBlock empty(0u);
  if (m_pSink) {
    m_pSink->OnReceive(body ? *body : empty, this);
  } else {
    // Nobody serves this connection: the client hears so instead of waiting.
    SetResponseStatus(501, "Not Implemented");
    SendData(empty);
  }
  m_Requests.SetDelivering(nullptr);
  if (body) body->DestroyChained();
  return RT_OK;
}

RtResult CRtChannelHttpServer::RefuseRequest(int32_t aStatus, RtResult aCloseReason) {
  m_bReadingEnded = true;
  m_closeReason = aCloseReason;
  // The refusal is the channel's own, whatever the user's way of sending; it goes out after every
  // answer owed before it.
  CRtHttpServerRequestQueue::Request refused = m_Requests.Add(m_RequestHeader, true);
  CRtHttpResponseHead& answer = refused->Answer();
  answer.SetStatus(aStatus);
  answer.SetStatusText(RefusalText(aStatus));
  answer.SetHeader(A::Content_Length, "0");
  const CRtString head = answer.Flatten() + "\r\n";
  CRtMessageBlock block(static_cast<uint32_t>(head.size()), head.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(head.size()));
  refused->SetAnswered();
  m_pAnswering = refused;
  HandOver(block);
  m_pAnswering = nullptr;
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  OnAnswerGiven();
  return RT_ERROR_PARTIAL_DATA;
}

bool CRtChannelHttpServer::RequestAsksToClose() const {
  CRtString connection;
  bool said = m_RequestHeader.GetHeader(A::Connection, connection);
  if (said && CRtHttpFieldList::HasToken(connection, "close")) return true;
  return m_RequestHeader.GetVersion() < 11 && !(said && CRtHttpFieldList::HasToken(connection, "keep-alive"));
}

bool CRtChannelHttpServer::WaitsForContinue() const {
  // An HTTP/1.0 client knows no interim answer.
  if (m_bContinueSent || !m_RequestHeader.HaveAllHeaders() || m_RequestHeader.GetVersion() < 11) return false;
  CRtString expect;
  return m_RequestHeader.GetHeader(A::Expect, expect) && CRtHttpFieldList::HasToken(expect, "100-continue");
}

bool CRtChannelHttpServer::AwaitsBody() const {
  return !m_bResetParser && m_RequestHeader.HaveAllHeaders() && !m_ParserRequest.IsFinished() && !WaitsForContinue();
}

void CRtChannelHttpServer::AnswerExpectContinue() {
  // Only once the head is complete and its body is still to come; never ahead of an answer
  // the client still waits for.
  if (!m_Requests.Empty() || !WaitsForContinue()) return;
  m_bContinueSent = true;
  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  CRtMessageBlock block(static_cast<uint32_t>(kContinue.size()), kContinue.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(kContinue.size()));
  SendWhole_i(block);
}

bool CRtChannelHttpServer::AnswersPileUp() const {
  uint32_t waiting = m_Requests.HeldLength() + (m_pMbSendBuf ? m_pMbSendBuf->GetChainedLength() : 0);
  return waiting > 0 && waiting >= static_cast<uint32_t>(m_dwMaxBufLen);
}

RtResult CRtChannelHttpServer::KeepUnread(CRtMessageBlock& aData) {
  // At most one request of the largest size the channel reads waits here: a client that sends
  // more while it reads none of its answers is not served further.
  const size_t bound = m_ParserRequest.GetMaxBodyLength() +
                       CRtHttpHeaderArray::kMaxLineLength * (CRtHttpHeaderArray::kMaxHeaderLines + 2);
  if (m_strUnread.size() + aData.GetChainedLength() > bound) {
    RT_LOG_WARN("CRtChannelHttpServer::KeepUnread, requests pile up while answers wait. unread="
                << m_strUnread.size() << " this=" << static_cast<const void*>(this));
    return RT_ERROR_FAILURE;
  }
  m_strUnread += aData.FlattenChained();
  aData.AdvanceChainedReadPtr(aData.GetChainedLength());
  return RT_ERROR_PARTIAL_DATA;
}

void CRtChannelHttpServer::ReadKeptRequests() {
  if (m_bReading || m_strUnread.empty() || !m_pTransport.Get() || m_bClosing || AnswersPileUp()) return;
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  CRtString bytes = std::move(m_strUnread);
  m_strUnread.clear();
  CRtMessageBlock block(static_cast<uint32_t>(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(bytes.size()));
  m_bReading = true;
  CRtChannelHttpBase::OnReceive(block, m_pTransport.Get());
  m_bReading = false;
  FinishIfClientDone();
}

CRtHttpServerWaitTimer::Wait CRtChannelHttpServer::WhatTheClientIsAwaited() const {
  if (!m_pTransport.Get() || m_bClosing || m_bReadingEnded) return Wait::Nothing;
  const bool started = !m_bResetParser && m_ParserRequest.HasStarted();
  if (started && !m_RequestHeader.HaveAllHeaders()) return Wait::Head;
  if (AwaitsBody()) return Wait::Body;
  if (started || !m_Requests.Empty() || m_pMbSendBuf || !m_strUnread.empty()) return Wait::Nothing;
  // A new connection's first head is bounded from the connection's start.
  return m_bServedOne ? Wait::Idle : Wait::Head;
}

void CRtChannelHttpServer::WatchTheClient() { m_WaitTimer.Watch(WhatTheClientIsAwaited()); }

void CRtChannelHttpServer::OnWaitedTooLong(Wait aWait) {
  RT_LOG_WARN("CRtChannelHttpServer::OnWaitedTooLong, "
              << (aWait == Wait::Head ? "head not complete" : aWait == Wait::Body ? "body not complete" : "idle")
              << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  if (aWait == Wait::Body) {
    // The client hears why, after every answer owed before; its connection is not read further.
    RefuseRequest(408, RT_ERROR_NETWORK_CONNECT_TIMEOUT);
    return;
  }
  CloseAndReport(aWait == Wait::Head ? RT_ERROR_NETWORK_CONNECT_TIMEOUT : RT_ERROR_NETWORK_CONNECTION_LOST);
}

RtResult CRtChannelHttpServer::SetOption(uint32_t aCommand, void* aArg) {
  switch (aCommand) {
    case RT_OPT_HTTP_IGNORE_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_ParserRequest.SetIgnoreContentLength(*static_cast<bool*>(aArg));
      return RT_OK;
    case RT_OPT_HTTP_MAX_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_ResponseHeader.SetMaxContentLength(*static_cast<int32_t*>(aArg));
      return RT_OK;
    case RT_OPT_HTTP_HEAD_TIMEOUT:
    case RT_OPT_HTTP_BODY_TIMEOUT:
    case RT_OPT_IDLE_TIMEOUT:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      m_WaitTimer.SetSeconds(WaitBoundBy(aCommand), *static_cast<uint16_t*>(aArg));
      return RT_OK;
    case RT_OPT_HTTP_HEAD_ONCE: {
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      // Set again, the option ends the stream: the next send writes a head.
      CRtAutoPtr<CRtChannelHttpServer> self(this);
      EndStream();
      return CRtChannelHttpBase::SetOption(aCommand, aArg);
    }
    default:
      return CRtChannelHttpBase::SetOption(aCommand, aArg);
  }
}

RtResult CRtChannelHttpServer::GetOption(uint32_t aCommand, void* aArg) {
  switch (aCommand) {
    case RT_OPT_HTTP_IGNORE_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<bool*>(aArg) = m_ParserRequest.GetIgnoreContentLength();
      return RT_OK;
    case RT_OPT_HTTP_MAX_CONTENT_LENGTH:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<int32_t*>(aArg) = m_ResponseHeader.GetMaxContentLength();
      return RT_OK;
    case RT_OPT_HTTP_HEAD_TIMEOUT:
    case RT_OPT_HTTP_BODY_TIMEOUT:
    case RT_OPT_IDLE_TIMEOUT:
      RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
      *static_cast<uint16_t*>(aArg) = m_WaitTimer.GetSeconds(WaitBoundBy(aCommand));
      return RT_OK;
    default:
      return CRtChannelHttpBase::GetOption(aCommand, aArg);
  }
}

CRtHttpServerWaitTimer::Wait CRtChannelHttpServer::WaitBoundBy(uint32_t aOption) {
  if (aOption == RT_OPT_HTTP_HEAD_TIMEOUT) return Wait::Head;
  return aOption == RT_OPT_HTTP_BODY_TIMEOUT ? Wait::Body : Wait::Idle;
}

RtResult CRtChannelHttpServer::Disconnect(RtResult aReason) { return Disconnect_i(aReason); }

RtResult CRtChannelHttpServer::Disconnect_i(RtResult aReason) {
  m_WaitTimer.Stop();
  m_pStreaming = nullptr;
  m_Requests.Clear();
  m_strUnread.clear();
  return CRtChannelHttpBase::Disconnect_i(aReason);
}

RtResult CRtChannelHttpServer::SetResponseHeader(const CRtString& aName, const CRtString& aValue) {
  RT_ASSERTE_RETURN(aName.find_first_not_of(' ') != CRtString::npos, RT_ERROR_NOT_FOUND);
  if (!CRtHttpOutgoingText::IsFieldName(aName) || !CRtHttpOutgoingText::IsFieldValue(aValue)) {
    RT_LOG_ERROR("CRtChannelHttpServer::SetResponseHeader, control character in the field. this="
                 << static_cast<const void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  m_Requests.Target()->Answer().SetHeader(A::Instance()->Lookup(aName, true), aValue);
  return RT_OK;
}

RtResult CRtChannelHttpServer::SetResponseStatus(int32_t aStatus, const CRtString& aText) {
  if (!CRtHttpOutgoingText::IsFieldValue(aText)) {
    RT_LOG_ERROR("CRtChannelHttpServer::SetResponseStatus, control character in the text. this="
                 << static_cast<const void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  CRtHttpResponseHead& answer = m_Requests.Target()->Answer();
  answer.SetStatus(aStatus);
  answer.SetStatusText(aText);
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetRequestMethod(CRtString& aMethod) {
  const CRtHttpRequestHead& head = m_Requests.Target()->Head();
  if (head.GetMethodText().empty()) return RT_ERROR_FAILURE;
  aMethod = head.GetMethodText();
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetRequestHeader(const CRtString& aName, CRtString& aValue) {
  RT_ASSERTE_RETURN(aName.find_first_not_of(' ') != CRtString::npos, RT_ERROR_NOT_FOUND);
  return m_Requests.Target()->Head().GetHeader(aName, aValue) ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CRtChannelHttpServer::GetRequestPath(CRtString& aPath) {
  const CRtHttpRequestHead& head = m_Requests.Target()->Head();
  if (head.GetPath().empty()) return RT_ERROR_FAILURE;
  aPath = head.GetPath();
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetUploadFileInfo(CRtMessageBlock& aData, const CRtString& aName,
                                                 CRtString& aFileName, CRtString& aContent) {
  CRtString contentType;
  m_Requests.Target()->Head().GetHeader(A::Content_Type, contentType);
  RtResult rv = CRtHttpUploadFileInfo::Find(contentType, aData.FlattenChained(), aName, aFileName, aContent);
  if (rv != RT_OK) RT_LOG_WARN("CRtChannelHttpServer::GetUploadFileInfo, failed. this=" << static_cast<const void*>(this));
  return rv;
}

RtResult CRtChannelHttpServer::AppendResponseData(CRtMessageBlock& aData) {
  if (aData.GetChainedLength() == 0) return RT_OK;
  CRtMessageBlock* copy = aData.DuplicateChained();
  if (m_pMbPending) {
    m_pMbPending->Append(copy);
  } else {
    m_pMbPending = copy;
  }
  return RT_OK;
}

RtResult CRtChannelHttpServer::SendResponse() {
  if (!m_pMbPending) {
    CRtMessageBlock empty(0u);
    return SendData(empty);
  }
  RtResult rv = SendData(*m_pMbPending);
  m_pMbPending->DestroyChained();
  m_pMbPending = nullptr;
  return rv;
}
