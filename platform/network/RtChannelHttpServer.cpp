#include "platform/network/RtChannelHttpServer.h"

#include <strings.h>

#include <string_view>

#include "platform/network/RtHttpUploadFileInfo.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

using A = CRtHttpAtomList;

namespace {
// Whether a comma-separated field value names the token (case-insensitive).
bool HasToken(const CRtString& aValue, std::string_view aToken) {
  std::string_view rest(aValue);
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item.size() == aToken.size() && strncasecmp(item.data(), aToken.data(), item.size()) == 0) return true;
  }
  return false;
}
}  // namespace

CRtChannelHttpServer::CRtChannelHttpServer(IRtTransport* aTransport)
    : CRtChannelHttpBase(static_cast<IRtChannelHttpServer*>(this)), m_ParserRequest(m_RequestHeader, this) {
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
  SetResponseStatus(200, "OK");
  m_ResponseHeader.SetVersion(11);
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  // A client may finish sending right after its request and still wait for the answer.
  bool reportShutdown = true;
  m_pTransport->SetOption(RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN, &reportShutdown);
  return m_pTransport->OpenWithSink(this);
}

RtResult CRtChannelHttpServer::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  if (!m_bSendHead && IsHeadRequest()) {
    // The body that follows a head sent once has no place after a HEAD.
    if (aDestroy) aData.DestroyChained();
    return RT_OK;
  }
  const bool answers = m_bSendHead && !m_bHeadOnce && m_ResponseHeader.GetStatus() >= 200;
  RtResult rv = SendWithHead(aData, aDestroy, "CRtChannelHttpServer");
  if (rv == RT_OK && answers) {
    m_bAnswerOwed = false;
    if (m_bCloseAfterAnswer || m_bPeerShutdown) {
      CloseWhenSent();
    } else if (!m_bResetParser && !m_ParserRequest.IsFinished()) {
      // A pipelined request read meanwhile may wait for leave to send its body.
      AnswerExpectContinue();
    }
  }
  return rv;
}

void CRtChannelHttpServer::CloseWhenSent() {
  m_bClosing = true;
  if (m_pMbSendBuf) return;  // OnSend closes once the backlog is out
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  CloseAndReport(RT_OK);
}

void CRtChannelHttpServer::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  if (aData.GetChainedLength() > 0) {
    CRtChannelHttpBase::OnReceive(aData, aTrptId);
    return;
  }
  // The client has sent all it will: an answer it waits for still goes out, then the close.
  m_bPeerShutdown = true;
  if (m_bAnswerOwed || m_bClosing) return;
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  CloseAndReport(RT_ERROR_NETWORK_SOCKET_ERROR);
}

void CRtChannelHttpServer::OnSend(IRtTransport* aTrptId) {
  CRtAutoPtr<CRtChannelHttpServer> self(this);
  CRtChannelHttpBase::OnSend(aTrptId);
  if (m_bClosing && !m_pMbSendBuf && m_pTransport.Get()) CloseAndReport(RT_OK);
}

RtResult CRtChannelHttpServer::ParserHttpProtocol_t(CRtMessageBlock& aData) {
  if (m_bResetParser) {
    m_bResetParser = false;
    m_ParserRequest.Reset();
  }
  if (m_ParserRequest.IsFinished()) return RT_OK;
  if (m_bCloseAfterAnswer) {
    // Nothing after a request that ends the connection is served.
    aData.AdvanceChainedReadPtr(aData.GetChainedLength());
    return RT_ERROR_PARTIAL_DATA;
  }
  RtResult rv = m_ParserRequest.Parse(aData);
  if (rv == RT_ERROR_PARTIAL_DATA) AnswerExpectContinue();
  if (rv != RT_OK) return rv;
  CRtMessageBlock* body = nullptr;
  rv = m_ParserRequest.GetContent(body);
  if (rv != RT_OK) return rv;
  m_bContinueSent = false;
  if (RequestAsksToClose()) {
    m_bCloseAfterAnswer = true;
    m_ResponseHeader.SetHeader(A::Connection, "close");
  }
  m_bAnswerOwed = true;
  CRtMessageBlock empty(0u);
  if (m_pSink) {
    CRtAutoPtr<CRtChannelHttpServer> self(this);
    m_pSink->OnReceive(body ? *body : empty, this);
  } else {
    // Nobody serves this connection: the client hears so instead of waiting.
    SetResponseStatus(501, "Not Implemented");
    SendData(empty);
  }
  if (body) body->DestroyChained();
  return RT_OK;
}

bool CRtChannelHttpServer::IsHeadRequest() const { return m_RequestHeader.GetMethod() == A::Head; }

bool CRtChannelHttpServer::SendsBody() const { return !IsHeadRequest(); }

bool CRtChannelHttpServer::RequestAsksToClose() const {
  CRtString connection;
  bool said = m_RequestHeader.GetHeader(A::Connection, connection);
  if (said && HasToken(connection, "close")) return true;
  return m_RequestHeader.GetVersion() < 11 && !(said && HasToken(connection, "keep-alive"));
}

void CRtChannelHttpServer::AnswerExpectContinue() {
  // Only once the head is complete and its body is still to come; never ahead of an answer
  // the client still waits for, and never to an HTTP/1.0 client, which knows no interim answer.
  if (m_bContinueSent || m_bAnswerOwed || !m_RequestHeader.HaveAllHeaders() || m_RequestHeader.GetVersion() < 11)
    return;
  CRtString expect;
  if (!m_RequestHeader.GetHeader(A::Expect, expect) || !HasToken(expect, "100-continue")) return;
  m_bContinueSent = true;
  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  CRtMessageBlock block(static_cast<uint32_t>(kContinue.size()), kContinue.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(kContinue.size()));
  SendData_i(block);
}

bool CRtChannelHttpServer::AnnouncesEmptyBody() const {
  // Without a length a client on a kept connection waits for a body up to the close. Responses
  // that have no body by their kind say none; a length for HEAD would be the resource's.
  int32_t status = m_ResponseHeader.GetStatus();
  if (status < 200 || status == 204 || status == 304) return false;
  return m_RequestHeader.GetMethod() != A::Head;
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
    default:
      return CRtChannelHttpBase::GetOption(aCommand, aArg);
  }
}

RtResult CRtChannelHttpServer::Disconnect(RtResult aReason) { return Disconnect_i(aReason); }

RtResult CRtChannelHttpServer::SetResponseHeader(const CRtString& aName, const CRtString& aValue) {
  CRtHttpAtom atom = aName.find_first_not_of(' ') == CRtString::npos ? nullptr : A::Instance()->Lookup(aName, true);
  RT_ASSERTE_RETURN(atom, RT_ERROR_NOT_FOUND);
  m_ResponseHeader.SetHeader(atom, aValue);
  return RT_OK;
}

RtResult CRtChannelHttpServer::SetResponseStatus(int32_t aStatus, const CRtString& aText) {
  m_ResponseHeader.SetStatus(aStatus);
  m_ResponseHeader.SetStatusText(aText);
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetRequestMethod(CRtString& aMethod) {
  if (m_RequestHeader.GetMethodText().empty()) return RT_ERROR_FAILURE;
  aMethod = m_RequestHeader.GetMethodText();
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetRequestHeader(const CRtString& aName, CRtString& aValue) {
  RT_ASSERTE_RETURN(aName.find_first_not_of(' ') != CRtString::npos, RT_ERROR_NOT_FOUND);
  return m_RequestHeader.GetHeader(aName, aValue) ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CRtChannelHttpServer::GetRequestPath(CRtString& aPath) {
  if (m_RequestHeader.GetPath().empty()) return RT_ERROR_FAILURE;
  aPath = m_RequestHeader.GetPath();
  return RT_OK;
}

RtResult CRtChannelHttpServer::GetUploadFileInfo(CRtMessageBlock& aData, const CRtString& aName,
                                                 CRtString& aFileName, CRtString& aContent) {
  CRtString contentType;
  m_RequestHeader.GetHeader(A::Content_Type, contentType);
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
