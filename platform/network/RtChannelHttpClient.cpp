#include "platform/network/RtChannelHttpClient.h"

#include <strings.h>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtHttpDigestAuth.h"
#include "platform/network/RtHttpOutgoingText.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtHttpFieldList.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimeValue.h"

namespace {
using A = CRtHttpAtomList;

// Connects a channel again on its thread after the current event.
class CRtEventHttpClientAsyncOpen : public IRtEvent {
 public:
  explicit CRtEventHttpClientAsyncOpen(CRtChannelHttpClient* aChannel) : m_pChannel(aChannel) {}
  RtResult OnEventFire() override {
    RT_LOG_DEBUG("CRtEventHttpClientAsyncOpen::OnEventFire, httpClient="
                 << static_cast<const void*>(m_pChannel.Get()) << " this=" << static_cast<const void*>(this));
    m_pChannel->ReconnectForWaitingRequests();
    return RT_OK;
  }

 private:
  CRtAutoPtr<CRtChannelHttpClient> m_pChannel;
};

CRtString SchemeOf(const CRtString& aChallenge) { return aChallenge.substr(0, aChallenge.find(' ')); }

// Adds "keep-alive" to a field that lists connection options, unless it lists it already: a
// re-open must not repeat it.
void AddKeepAlive(CRtHttpHeaderArray& aHead, CRtHttpAtom aField) {
  CRtString value;
  if (aHead.GetHeader(aField, value) && CRtHttpFieldList::HasToken(value, "keep-alive")) return;
  aHead.SetHeader(aField, "keep-alive");
}

// Whether the head's Connection or Proxy-Connection field lists the option.
bool ConnectionFieldLists(const CRtHttpHeaderArray& aHead, const char* aOption) {
  for (CRtHttpAtom field : {A::Connection, A::Proxy_Connection}) {
    CRtString value;
    if (aHead.GetHeader(field, value) && CRtHttpFieldList::HasToken(value, aOption)) return true;
  }
  return false;
}

CRtHttpAtom AuthorizationFieldOf(bool aServer) { return aServer ? A::Authorization : A::Proxy_Authorization; }
}  // namespace

CRtChannelHttpClient::CRtChannelHttpClient(CRtHttpUrl* aURL, CRtHttpProxyInfo* aPi)
    : CRtChannelHttpBase(static_cast<IRtChannelHttpClient*>(this)),
      m_pProxyInfo(aPi),
      m_pUrl(aURL),
      m_ParserResponse(m_ResponseHeader, this),
      m_AnswerTimer([this] { OnAnswerTooLate(); }) {
  RT_ASSERTE(m_pUrl.Get());
  RT_LOG_DEBUG("CRtChannelHttpClient::CRtChannelHttpClient, aURL=" << (m_pUrl.Get() ? m_pUrl->GetUrlText() : "")
                                                                   << " aPi=" << static_cast<const void*>(aPi)
                                                                   << " this=" << static_cast<const void*>(this));
  m_RequestHeader.SetVersion(11);
  SetRequestMethod_i(A::Get);
  if (m_pUrl.Get()) m_RequestHeader.SetHeader(A::Host, m_pUrl->GetHostPort(false));
  m_RequestHeader.SetHeader(A::Accept, "*/*");
  m_RequestHeader.SetHeader(A::User_Agent, "corvelink httpclient");
}

CRtChannelHttpClient::~CRtChannelHttpClient() { Disconnect_i(RT_OK); }

RtResult CRtChannelHttpClient::OpenWithSink(IRtTransportSink*) {
  RT_ASSERTE(!"CRtChannelHttpClient::OpenWithSink");
  return RT_ERROR_OUT_OF_MEMORY;
}

RtResult CRtChannelHttpClient::SetRequestMethod_i(CRtHttpAtom aMethod) {
  CRtString target;
  if (aMethod == A::Connect) {
    target = m_pUrl->GetHostPort(true);
  } else if (m_pProxyInfo.Get()) {
    target = m_pUrl->GetUrlText();
  } else {
    target = m_pUrl->GetPath();
  }
  m_RequestHeader.SetPath(target.substr(0, target.find('#')));
  return m_RequestHeader.SetMethod(aMethod) ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CRtChannelHttpClient::AsyncOpen(IRtChannelSink* aSink) {
  RT_ASSERTE(!m_bIsAuthing);
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(m_pUrl.Get(), RT_ERROR_NOT_INITIALIZED);
  if (aSink != m_pChannelSink) {
    RT_ASSERTE(!m_pSink);
    m_pSink = aSink;
    m_pChannelSink = aSink;
    // A scheme a destination asked to be remembered (Basic) is answered before its challenge,
    // from that destination's own record only.
    for (bool www : {false, true}) {
      m_bWwwAuth = www;
      CRtHttpProxyInfo* record = AuthRecord();
      if (record && !record->GetAuthorization().empty() && !record->GetUserName().empty()) {
        SetAuthorizationHeader_i(record->GetAuthorization(), nullptr);
        m_pAuthenticator = nullptr;
      }
    }
  }
  m_bResending = false;
  return Reopen();
}

void CRtChannelHttpClient::ReconnectForWaitingRequests() {
  // The channel may have been closed, or opened anew by its user, since the reconnection was asked.
  if (!m_bResending || !m_pChannelSink) return;
  RtResult rv = Reopen();
  if (rv != RT_OK) {
    m_bResending = false;
    CloseAndReport(rv);
  }
}

RtResult CRtChannelHttpClient::Reopen() {
  RT_ASSERTE_RETURN(m_pChannelSink, RT_ERROR_NOT_INITIALIZED);
  m_pSink = m_pChannelSink;
  m_bReconnectOnSend = false;
  CRtInetAddr address;
  if (m_pProxyInfo.Get()) {
    AddKeepAlive(m_RequestHeader, A::Proxy_Connection);
    m_RequestHeader.SetHeader(A::Connection, "");
    address.Set(m_pProxyInfo->GetHostName().c_str(), m_pProxyInfo->GetPort());
  } else {
    AddKeepAlive(m_RequestHeader, A::Connection);
    m_RequestHeader.SetHeader(A::Proxy_Connection, "");
    address.Set(m_pUrl->GetHost().c_str(), m_pUrl->GetPort());
  }
  m_bSendHead = true;
  return Connect_i(address);
}

void CRtChannelHttpClient::DropConnection(bool aCloseAnnounced) {
  if (m_pConnector.Get()) {
    m_pConnector->CancelConnect();
    m_pConnector = nullptr;
  }
  if (m_pTransport.Get()) {
    m_pTransport->Disconnect(RT_OK);
    m_pTransport = nullptr;
  }
  // The backlog belonged to that connection: what of it goes again is written on the next.
  if (m_pMbSendBuf) {
    m_pMbSendBuf->DestroyChained();
    m_pMbSendBuf = nullptr;
  }
  // Sent twice, a request the peer acted on would take effect twice (a POST): one whose fate is
  // unknown goes again only when its method allows it, and only once.
  for (Request* request : m_OnTheWire) {
    if (aCloseAnnounced) {
      request->SetState(Request::State::kUnsent);
    } else if (request->IsIdempotent() && !request->m_bResentAfterClose) {
      request->m_bResentAfterClose = true;
      request->SetState(Request::State::kUnsent);
    } else {
      request->SetState(Request::State::kFailed);
    }
  }
  m_OnTheWire.clear();
  m_AnswerTimer.Stop();
}

RtResult CRtChannelHttpClient::Connect_i(const CRtInetAddr& aAddr) {
  DropConnection(false);
  // A plain TCP connection on this thread: a tunnel's socket is handed on as it is.
  uint32_t type = m_pUrl->GetScheme() == A::Https && m_RequestHeader.GetMethod() != A::Connect ? 4 : 1;
  CRtAutoPtr<CRtConnectorWrapper> connector(new CRtConnectorWrapper);
  RtResult rv = connector->Init(type);
  if (rv != RT_OK) return rv;
  m_pConnector = connector;
  CRtTimeValue timeout(60, 0);
  m_pConnector->AsycConnect(this, aAddr, &timeout);
  return RT_OK;
}

void CRtChannelHttpClient::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt,
                                               IRtAcceptorConnectorId* aRequestId) {
  RT_LOG_DEBUG("CRtChannelHttpClient::OnConnectIndication, rv=" << aReason << " trpt="
                                                                << static_cast<const void*>(aTrpt)
                                                                << " this=" << static_cast<const void*>(this));
  RT_ASSERTE(static_cast<IRtAcceptorConnectorId*>(m_pConnector.Get()) == aRequestId);
  RT_ASSERTE(!m_pTransport.Get());
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  RtResult reason = aReason;
  if (reason == RT_OK) {
    reason = aTrpt ? aTrpt->OpenWithSink(this) : RT_ERROR_NOT_AVAILABLE;
    if (reason == RT_OK) {
      m_pTransport = aTrpt;
      ForgetConnectionState();
    }
  }
  RT_ASSERTE_RETURN_VOID(m_pChannelSink);
  if (!m_bResending) {
    m_pChannelSink->OnConnect(reason, this);
    return;
  }
  // The sink made these requests already: it hears only how they end.
  m_bResending = false;
  RtResult rv = reason == RT_OK ? SendWaitingRequests() : reason;
  if (rv != RT_OK && rv != RT_ERROR_PARTIAL_DATA) {
    CloseAndReport(rv);
    return;
  }
  TellSinkOfRoom();
}

void CRtChannelHttpClient::ForgetConnectionState() {
  m_bConnectionServed = false;
  m_bConnectionClosing = false;
  m_bReconnectOnSend = false;
  m_bOtherProtocol = false;
  m_bResetParser = false;
  m_ParserResponse.Reset();
}

RtResult CRtChannelHttpClient::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  if (!m_bSendHead) return SendContinuation(aData, aDestroy);
  RT_ASSERTE_RETURN(TakesRequests(), RT_ERROR_NOT_INITIALIZED);
  if (aData.GetChainedLength() > 0) {
    CRtHttpAtom method = m_RequestHeader.GetMethod();
    RT_ASSERTE(method != A::Get && method != A::Head && method != A::Connect);
  }
  if (RefusesForTheBound()) return RT_ERROR_PARTIAL_DATA;
  if (m_bNoContentLength) {
    m_RequestHeader.SetHeader(A::Content_Length, "");  // none left from an earlier send
  } else {
    SetContentLength(m_RequestHeader, aData, m_bHeadOnce);
  }
  // The request keeps its own head and body: it may have to go again after its challenge, or on
  // a new connection, whatever the head says by then.
  KeepRequest(aData);
  RtResult rv = SendWaitingRequests();
  if (rv != RT_OK && rv != RT_ERROR_PARTIAL_DATA && m_Requests.back().GetState() == Request::State::kUnsent) {
    ForgetNewestRequest();
    RT_LOG_ERROR("CRtChannelHttpClient::SendPrivateData, it's impossible that sending first packet failed!"
                 << " this=" << static_cast<const void*>(this));
    return rv;
  }
  if (m_bHeadOnce) m_bSendHead = false;
  if (aDestroy) aData.DestroyChained();
  return RT_OK;
}

RtResult CRtChannelHttpClient::SendContinuation(CRtMessageBlock& aData, bool aDestroy) {
  RT_ASSERTE_RETURN(aData.GetChainedLength() > 0, RT_ERROR_INVALID_ARG);
  if (RefusesForTheBound()) return RT_ERROR_PARTIAL_DATA;
  Request* latest = m_Requests.empty() ? nullptr : &m_Requests.back();
  if (latest && latest->GetState() == Request::State::kUnsent) {
    AppendToRequest(*latest, aData);  // goes out behind its head
  } else {
    RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
    RtResult rv = SendWhole_i(aData);
    if (rv != RT_OK) return rv;
    // Kept with the request, so that it goes again whole.
    if (latest) AppendToRequest(*latest, aData);
    // An answer is complete only after its request: the bound counts from the request's last bytes.
    if (latest && AnsweredRequest() == latest) AwaitNextAnswer();
  }
  if (aDestroy) aData.DestroyChained();
  return RT_OK;
}

uint64_t CRtChannelHttpClient::KeptBytes() const {
  return m_nRequestBytes + (m_pMbSendBuf ? m_pMbSendBuf->GetChainedLength() : 0);
}

bool CRtChannelHttpClient::HasRoomToSend() const { return KeptBytes() < static_cast<uint64_t>(m_dwMaxBufLen); }

bool CRtChannelHttpClient::RefusesForTheBound() {
  // A sink told to wait waits for its OnSend, so that its sends keep their order.
  if (!m_bSendBlocked && HasRoomToSend()) return false;
  m_bSendBlocked = true;
  return true;
}

void CRtChannelHttpClient::KeepRequest(CRtMessageBlock& aBody) {
  m_Requests.emplace_back(m_RequestHeader, aBody.FlattenChained());
  m_nRequestBytes += m_Requests.back().KeptBytes();
}

void CRtChannelHttpClient::AppendToRequest(Request& aRequest, CRtMessageBlock& aData) {
  CRtString more = aData.FlattenChained();
  m_nRequestBytes += more.size();
  aRequest.AppendBody(more);
}

void CRtChannelHttpClient::ForgetNewestRequest() {
  m_nRequestBytes -= m_Requests.back().KeptBytes();
  m_Requests.pop_back();
}

bool CRtChannelHttpClient::TakesRequests() const {
  return m_pChannelSink && (m_pTransport.Get() || m_bResending || m_bReconnectOnSend || m_bIsAuthing);
}

bool CRtChannelHttpClient::ConnectionCarriesRequests() const {
  // While credentials are awaited the requests wait for them, so as not to be challenged again.
  return m_pTransport.Get() && !m_bConnectionClosing && !m_bIsAuthing;
}

bool CRtChannelHttpClient::HasWaitingRequests() const {
  for (const Request& request : m_Requests) {
    // Nothing behind a failed request goes out: the channel ends at it.
    if (request.GetState() == Request::State::kFailed) return false;
    if (request.GetState() == Request::State::kUnsent) return true;
  }
  return false;
}

RtResult CRtChannelHttpClient::SendWaitingRequests() {
  if (OldestRequestFailed()) return kFateUnknown;
  if (!ConnectionCarriesRequests()) {
    if (!m_pTransport.Get() && !m_bIsAuthing && HasWaitingRequests()) StartReconnect();
    return RT_OK;
  }
  for (Request& request : m_Requests) {
    if (request.GetState() == Request::State::kFailed) break;
    if (request.GetState() != Request::State::kUnsent) continue;
    RtResult rv = WriteRequest(request);
    if (rv != RT_OK) return rv;
  }
  return RT_OK;
}

bool CRtChannelHttpClient::OldestRequestFailed() const {
  return !m_Requests.empty() && m_Requests.front().GetState() == Request::State::kFailed;
}

RtResult CRtChannelHttpClient::WriteRequest(Request& aRequest) {
  // Behind a full backlog a request waits its turn: OnSend writes it.
  if (m_pMbSendBuf && m_pMbSendBuf->GetChainedLength() >= static_cast<uint32_t>(m_dwMaxBufLen))
    return RT_ERROR_PARTIAL_DATA;
  ApplyCredentials(aRequest);
  CRtString head = aRequest.HeadText();
  CRtMessageBlock block(static_cast<uint32_t>(head.size()), head.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(head.size()));
  const CRtString& bodyText = aRequest.Body();
  CRtMessageBlock body(static_cast<uint32_t>(bodyText.size()), bodyText.data(), CRtMessageBlock::DONT_DELETE,
                       static_cast<uint32_t>(bodyText.size()));
  // The body travels behind the head; neither block owns what it points at.
  if (!bodyText.empty()) block.Append(&body);
  RtResult rv = SendWhole_i(block);
  if (rv != RT_OK) return rv;
  for (bool server : {false, true}) aRequest.CredentialsFor(server).madeForIt = false;
  aRequest.SetState(Request::State::kWritten);
  m_OnTheWire.push_back(&aRequest);
  if (m_OnTheWire.size() == 1) AwaitNextAnswer();
  return RT_OK;
}

void CRtChannelHttpClient::ApplyCredentials(Request& aRequest) {
  for (bool server : {false, true}) {
    Request::Credentials& carried = aRequest.CredentialsFor(server);
    carried.epoch = m_nCredentialEpoch[server];
    if (carried.madeForIt) continue;
    CRtHttpAtom field = AuthorizationFieldOf(server);
    CRtAutoPtr<IRtHttpAuthenticator>& standing = m_StandingAnswers[server];
    if (!standing.Get()) {
      // Credentials that serve every request (Basic), or none.
      CRtString value;
      m_RequestHeader.GetHeader(field, value);
      aRequest.Head().SetHeader(field, value);
      carried.renewed = false;
      continue;
    }
    CRtHttpProxyInfo* record = server ? m_pServerInfo.Get() : m_pProxyInfo.Get();
    m_pHeadInWork = &aRequest.Head();
    CRtString credentials =
        record ? standing->GenerateNextCredentials(this, record->GetUserName(), record->GetPassword()) : CRtString();
    m_pHeadInWork = nullptr;
    // Without credentials the request goes without the field, and its challenge is answered.
    aRequest.Head().SetHeader(field, credentials);
    carried.renewed = true;
    if (credentials.empty()) standing = nullptr;
  }
}

void CRtChannelHttpClient::StartReconnect() {
  if (m_bResending) return;  // a new connection is on its way
  m_bResending = true;
  m_bReconnectOnSend = false;
  DropConnection(false);
  CRtThreadManager::Instance()->GetCurrentThread()->GetEventQueue()->PostEvent(new CRtEventHttpClientAsyncOpen(this));
}

void CRtChannelHttpClient::OnSend(IRtTransport* aTrptId) {
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  DrainBacklog(aTrptId);
  // Requests that the full backlog held back go now, behind what drained.
  if (m_pChannelSink && HasWaitingRequests()) {
    RtResult rv = SendWaitingRequests();
    if (rv != RT_OK && rv != RT_ERROR_PARTIAL_DATA) {
      CloseAndReport(rv);
      return;
    }
  }
  TellSinkOfRoom();
}

RtResult CRtChannelHttpClient::ParserHttpProtocol_t(CRtMessageBlock& aData) {
  if (m_bResetParser) {
    m_bResetParser = false;
    m_ParserResponse.Reset();
  }
  // Another protocol's bytes are the sink's as they come.
  if (m_bOtherProtocol) return RT_OK;
  if (!m_ParserResponse.HasStarted()) {
    if (!AnsweredRequest()) {
      RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, bytes without a request. len="
                  << aData.GetChainedLength() << " this=" << static_cast<const void*>(this));
      return RT_ERROR_FAILURE;
    }
    // Responses come in the order the requests were written: the oldest waiting one is answered.
    m_ParserResponse.SetRequestMethod(AnsweredRequest()->Method());
  }
  RtResult rv;
  while ((rv = m_ParserResponse.Parse(aData)) == RT_OK && IsInterimResponse()) {
    // 100 Continue and its kind only announce the response: the response follows them.
    RT_LOG_DEBUG("CRtChannelHttpClient::ParserHttpProtocol_t, interim status=" << m_ResponseHeader.GetStatus()
                                                                             << " this=" << static_cast<const void*>(this));
    m_bResetParser = false;
    m_ParserResponse.Reset();
  }
  if (rv != RT_OK) return rv;
  return HandleResponse(false);
}

bool CRtChannelHttpClient::IsInterimResponse() const {
  int status = m_ResponseHeader.GetStatus();
  if (status < 100 || status > 199) return false;
  // A switch of protocols the request asked for is the response; bytes behind it are the new protocol's.
  return status != 101 || !AnsweredRequest() || !AnsweredRequest()->AsksToSwitchProtocols();
}

RtResult CRtChannelHttpClient::HandleResponse(bool aEndedByClose) {
  Request* answered = AnsweredRequest();
  RT_ASSERTE_RETURN(answered, RT_ERROR_FAILURE);
  m_OnTheWire.pop_front();
  const int status = m_ResponseHeader.GetStatus();
  m_bConnectionServed = true;
  // After a tunnel or an asked switch the connection no longer carries HTTP.
  if (status == 101 || (answered->Method() == A::Connect && status >= 200 && status < 300)) m_bOtherProtocol = true;
  AwaitNextAnswer();
  // Read before anything else: the sink may make its next request while it reads this answer.
  const ConnectionEnd end = m_bOtherProtocol ? ConnectionEnd::kNone : ConnectionEndAfter(*answered, aEndedByClose);
  m_bConnectionClosing = end != ConnectionEnd::kNone;
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  RtResult rv;
  // A 407 on a direct connection names no proxy of ours: it is delivered like any response.
  if ((status == 401 || (status == 407 && m_pProxyInfo.Get())) && HasAnswerableChallenge(status == 401)) {
    if (status == 401) {
      RT_LOG_DEBUG("CRtChannelHttpClient::ParserHttpProtocol_t, status=" << status
                                                                         << " this=" << static_cast<const void*>(this));
    }
    rv = HandleChallenge(*answered, status == 401);
    // A peer may close after its challenge without saying so.
    if (rv == RT_OK && m_pChannelSink && m_pTransport.Get() && !TransportIsAlive()) m_bConnectionClosing = true;
  } else {
    if (status == 401 || status == 407) {
      // A challenge the channel cannot answer is the user's to see.
      RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, no challenge to answer. status="
                  << status << " this=" << static_cast<const void*>(this));
    } else if (status == 501 || status == 502 || status == 503 || status == 505) {
      m_nAuthTimes = 0;
    } else {
      m_nAuthTimes = kAuthTimes;  // only refusals in a row count against the attempts
    }
    rv = DeliverInTurn(*answered, status);
  }
  // The sink may have closed the channel, or taken its connection, meanwhile.
  if (rv != RT_OK || !m_pChannelSink || !m_pTransport.Get()) return rv;
  if (m_bConnectionClosing) EndConnection(end == ConnectionEnd::kAnnounced);
  rv = SendWaitingRequests();
  if (rv != RT_OK && rv != RT_ERROR_PARTIAL_DATA) return rv;
  TellSinkOfRoom();
  return RT_OK;
}

RtResult CRtChannelHttpClient::HandleChallenge(Request& aRequest, bool aServer) {
  m_bWwwAuth = aServer;
  aRequest.SetState(Request::State::kUnsent);
  Request::Credentials& carried = aRequest.CredentialsFor(aServer);
  if (carried.epoch < m_nCredentialEpoch[aServer] && HoldsCredentials(aServer)) {
    // It went out before the credentials held now were made: no refusal of them, it goes again
    // with them.
    carried = Request::Credentials();
    return RT_OK;
  }
  // Credentials for an earlier challenge are awaited: this request goes with them.
  if (m_bIsAuthing) return RT_OK;
  m_pChallenged = &aRequest;
  return AuthorizationAttempt(aRequest);
}

RtResult CRtChannelHttpClient::DeliverInTurn(Request& aRequest, int aStatus) {
  if (&m_Requests.front() != &aRequest) {
    // An earlier request is still to be answered (it went again after its challenge): this
    // answer waits for it.
    CRtMessageBlock* body = nullptr;
    RtResult rv = m_ParserResponse.GetContent(body);
    if (rv != RT_OK) return rv;
    aRequest.HoldAnswer(m_ResponseHeader, body ? body->FlattenChained() : CRtString());
    if (body) body->DestroyChained();
    return RT_OK;
  }
  ForgetOldestRequest();
  RtResult rv = DeliverResponse(aStatus);
  if (rv != RT_OK) return rv;
  DeliverHeldAnswers();
  return RT_OK;
}

RtResult CRtChannelHttpClient::DeliverResponse(int aStatus) {
  if (aStatus != 200) {
    RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t status=" << aStatus << " text="
                                                                     << m_ResponseHeader.GetStatusText()
                                                                     << " this=" << static_cast<const void*>(this));
  }
  CRtMessageBlock* body = nullptr;
  RtResult rv = m_ParserResponse.GetContent(body);
  if (rv != RT_OK) return rv;
  CRtMessageBlock empty(0u);
  RT_ASSERTE_RETURN(m_pSink, RT_OK);
  m_pSink->OnReceive(body ? *body : empty, this);
  if (body) body->DestroyChained();
  return RT_OK;
}

void CRtChannelHttpClient::DeliverHeldAnswers() {
  while (m_pSink && !m_Requests.empty() && m_Requests.front().GetState() == Request::State::kAnswered) {
    // The sink reads the status and fields of the answer it is given.
    m_ResponseHeader = m_Requests.front().HeldHead();
    CRtString body = m_Requests.front().TakeHeldBody();
    ForgetOldestRequest();
    if (m_ResponseHeader.GetStatus() != 200) {
      RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t status=" << m_ResponseHeader.GetStatus() << " text="
                                                                       << m_ResponseHeader.GetStatusText()
                                                                       << " this=" << static_cast<const void*>(this));
    }
    CRtMessageBlock block(static_cast<uint32_t>(body.size()), body.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(body.size()));
    m_pSink->OnReceive(block, this);
  }
}

void CRtChannelHttpClient::ForgetOldestRequest() {
  if (m_pChallenged == &m_Requests.front()) m_pChallenged = nullptr;
  m_nRequestBytes -= m_Requests.front().KeptBytes();
  m_Requests.pop_front();
}

bool CRtChannelHttpClient::HasAnswerableChallenge(bool aWww) const {
  CRtString challenges;
  if (!m_ResponseHeader.GetHeader(aWww ? A::WWW_Authenticate : A::Proxy_Authenticate, challenges)) return false;
  size_t start = 0;
  while (start <= challenges.size()) {
    size_t end = std::min(challenges.find('\n', start), challenges.size());
    CRtAutoPtr<IRtHttpAuthenticator> authenticator(
        IRtHttpAuthenticator::GetAuthenticatorFromScheme(SchemeOf(challenges.substr(start, end - start))));
    if (authenticator.Get()) return true;
    start = end + 1;
  }
  return false;
}

CRtChannelHttpClient::ConnectionEnd CRtChannelHttpClient::ConnectionEndAfter(const Request& aRequest,
                                                                             bool aEndedByClose) const {
  if (aEndedByClose || aRequest.AsksToClose() || ConnectionFieldLists(m_ResponseHeader, "close"))
    return ConnectionEnd::kAnnounced;
  // An HTTP/1.0 peer keeps the connection only when it says so.
  if (m_ResponseHeader.GetVersion() == 10 && !ConnectionFieldLists(m_ResponseHeader, "keep-alive"))
    return ConnectionEnd::kAnnounced;
  // Framed by a coding and a length both, the answer leaves where the next one starts in doubt.
  CRtString value;
  if (m_ResponseHeader.GetHeader(A::Transfer_Encoding, value) && m_ResponseHeader.GetHeader(A::Content_Length, value))
    return ConnectionEnd::kUnannounced;
  return ConnectionEnd::kNone;
}

void CRtChannelHttpClient::EndConnection(bool aAnnounced) {
  RT_LOG_INFO("CRtChannelHttpClient::EndConnection, the connection ends after its answer. announced="
              << aAnnounced << " this=" << static_cast<const void*>(this));
  // What was written behind the answer is not answered on this connection.
  DropConnection(aAnnounced);
  m_bConnectionClosing = false;
  m_bReconnectOnSend = true;
}

void CRtChannelHttpClient::AwaitNextAnswer() {
  if (m_pTransport.Get() && !m_bOtherProtocol && AnsweredRequest()) {
    m_AnswerTimer.Start();
  } else {
    m_AnswerTimer.Stop();
  }
}

void CRtChannelHttpClient::OnAnswerTooLate() {
  RT_LOG_WARN("CRtChannelHttpClient::OnAnswerTooLate, the answer is not complete within "
              << m_AnswerTimer.GetSeconds() << " s. this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  CloseAndReport(RT_ERROR_NETWORK_CONNECT_TIMEOUT);
}

bool CRtChannelHttpClient::TransportIsAlive() const {
  bool alive = false;
  if (m_pTransport.Get()) m_pTransport->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive);
  return alive;
}

RtResult CRtChannelHttpClient::AuthorizationAttempt(Request& aRequest) {
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  RT_ASSERTE(!m_bIsAuthing);
  m_bIsAuthing = true;
  RtResult rv = ProcessAuthorization(aRequest);
  m_bIsAuthing = false;
  if (!m_pSink) {
    RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, channel is closed when dialog."
                << " this=" << static_cast<const void*>(this));
    return RT_OK;
  }
  if (rv == RT_OK) return RT_OK;
  if (rv == RT_ERROR_WOULD_BLOCK) {
    m_bIsAuthing = true;
    return RT_OK;
  }
  if (AuthRecord()) {
    AuthRecord()->SetUserName("");
    AuthRecord()->SetPassword("");
  }
  // The challenge cannot be answered: it is the request's answer, as a client without credentials
  // would have it, and the answers behind it follow in turn.
  RT_LOG_WARN("CRtChannelHttpClient::AuthorizationAttempt, the challenge goes to the user. rv="
              << rv << " this=" << static_cast<const void*>(this));
  m_pChallenged = nullptr;
  return DeliverInTurn(aRequest, m_ResponseHeader.GetStatus());
}

CRtHttpAtom CRtChannelHttpClient::AuthorizationField() const { return AuthorizationFieldOf(m_bWwwAuth); }

bool CRtChannelHttpClient::HoldsCredentials(bool aServer) const {
  CRtString value;
  return m_RequestHeader.GetHeader(AuthorizationFieldOf(aServer), value);
}

void CRtChannelHttpClient::ForgetCredentials() {
  AuthRecord()->SetUserName("");
  AuthRecord()->SetPassword("");
  m_pAuthenticator = nullptr;
  RemoveAuthorizationField();
}

void CRtChannelHttpClient::RemoveAuthorizationField() {
  m_RequestHeader.SetHeader(AuthorizationField(), "");
  m_StandingAnswers[m_bWwwAuth] = nullptr;
}

RtResult CRtChannelHttpClient::ProcessAuthorization(Request& aRequest) {
  if (m_bWwwAuth && !m_pServerInfo.Get()) {
    // The server's credentials get a record of their own; the proxy record stays the proxy's.
    m_pServerInfo = new CRtHttpProxyInfo;
    m_pServerInfo->Init(m_pUrl->GetHost(), m_pUrl->GetPort(), CRtHttpProxyInfo::HTTP_PROXY);
  }
  CRtHttpProxyInfo* record = AuthRecord();
  // An answer to the other destination's challenge says nothing of this one's credentials.
  if (m_pAuthenticator.Get() && m_bAuthenticatorWww != m_bWwwAuth) m_pAuthenticator = nullptr;
  CRtString sent;
  bool answered = aRequest.Head().GetHeader(AuthorizationField(), sent);
  CRtString challenges;
  m_ResponseHeader.GetHeader(m_bWwwAuth ? A::WWW_Authenticate : A::Proxy_Authenticate, challenges);
  if (answered || (m_pAuthenticator.Get() && m_pAuthenticator->HaveAuthenticateComplete())) {
    if (!aRequest.m_bStaleNonceAnswered && strcasecmp(m_strAuthScheme.c_str(), "Digest") == 0 &&
        CRtHttpDigestAuth::SaysNonceIsStale(challenges)) {
      // Not a refusal: the server only retired its nonce. Once per request, so that a server
      // that calls every nonce stale still meets the bound below.
      RT_LOG_DEBUG("CRtChannelHttpClient::ProcessAuthorization, stale nonce. this=" << static_cast<const void*>(this));
      aRequest.m_bStaleNonceAnswered = true;
      m_pAuthenticator = nullptr;
      RemoveAuthorizationField();
    } else {
      if (aRequest.CredentialsFor(m_bWwwAuth).renewed) {
        // The server took these credentials before and wants a new nonce for them: they stand,
        // though the challenge still counts, so that a server that never takes them ends it.
        m_pAuthenticator = nullptr;
        RemoveAuthorizationField();
      } else {
        // Another challenge: the credentials we sent were refused.
        ForgetCredentials();
      }
      if (m_nAuthTimes <= 0) {
        RT_LOG_WARN("CRtChannelHttpClient::ProcessAuthorization, exceed auth times."
                    << " this=" << static_cast<const void*>(this));
        return RT_ERROR_FAILURE;
      }
      --m_nAuthTimes;
    }
  }
  CRtString challenge;
  if (m_pAuthenticator.Get()) {
    challenge = challenges;
  } else {
    size_t start = 0;
    while (start <= challenges.size() && !m_pAuthenticator.Get()) {
      size_t end = std::min(challenges.find('\n', start), challenges.size());
      challenge = challenges.substr(start, end - start);
      m_pAuthenticator = IRtHttpAuthenticator::GetAuthenticatorFromScheme(SchemeOf(challenge));
      start = end + 1;
    }
    if (!m_pAuthenticator.Get()) {
      RT_LOG_ERROR("CRtChannelHttpClient::ProcessAuthorization, unknown strChallengeAll="
                   << challenges << " this=" << static_cast<const void*>(this));
      return RT_ERROR_NOT_FOUND;
    }
    m_bAuthenticatorWww = m_bWwwAuth;
    if (m_pAuthenticator->ShouldSaveScheme()) record->SetAuthorization(m_pAuthenticator->GetScheme());
    m_strAuthScheme = m_pAuthenticator->GetScheme();
  }
  RtResult rv = RT_OK;
  if (record->GetUserName().empty()) {
    RT_LOG_WARN("CRtChannelHttpClient::ProcessAuthorization, need input user name and password."
                << " this=" << static_cast<const void*>(this));
    switch (CRtHttpProxyManager::Instance()->GetAuthInfoFromDialog(challenge, record, this)) {
      case 1:
        break;
      case 2:
        m_nAuthTimes = 0;
        rv = RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE;
        break;
      case 5:
        rv = RT_ERROR_WOULD_BLOCK;
        break;
      default:
        rv = RT_ERROR_FAILURE;
        break;
    }
    // The user may have closed the channel, and its requests with it, from the dialog.
    if (!m_pChannelSink) return rv;
  }
  if (rv == RT_OK) rv = SetAuthorizationHeader_i(challenge, &aRequest);
  if (rv != RT_OK && rv != RT_ERROR_WOULD_BLOCK) m_pAuthenticator = nullptr;
  RT_LOG_DEBUG("CRtChannelHttpClient::ProcessAuthorization() rv = " << rv
                                                                    << " this=" << static_cast<const void*>(this));
  return rv;
}

RtResult CRtChannelHttpClient::SetAuthorizationHeader_i(const CRtString& aChallenge, Request* aFor) {
  CRtHttpProxyInfo* record = AuthRecord();
  RT_ASSERTE_RETURN(record, RT_ERROR_FAILURE);
  if (!m_pAuthenticator.Get()) {
    m_pAuthenticator = IRtHttpAuthenticator::GetAuthenticatorFromScheme(SchemeOf(aChallenge));
    m_bAuthenticatorWww = m_bWwwAuth;
  }
  if (!m_pAuthenticator.Get()) return RT_ERROR_NOT_FOUND;
  m_pHeadInWork = aFor ? &aFor->Head() : nullptr;
  CRtString credentials =
      m_pAuthenticator->GenerateCredentials(this, aChallenge, record->GetUserName(), record->GetPassword());
  m_pHeadInWork = nullptr;
  if (credentials.empty()) return RT_ERROR_FAILURE;
  m_RequestHeader.SetHeader(AuthorizationField(), credentials);
  m_StandingAnswers[m_bWwwAuth] = m_pAuthenticator->AnswersEachRequest() ? m_pAuthenticator : nullptr;
  ++m_nCredentialEpoch[m_bWwwAuth];
  if (aFor) {
    aFor->Head().SetHeader(AuthorizationField(), credentials);
    aFor->CredentialsFor(m_bWwwAuth) = {m_nCredentialEpoch[m_bWwwAuth], false, true};
  }
  return RT_OK;
}

RtResult CRtChannelHttpClient::DoAuthorizationOpen_i() {
  RT_LOG_DEBUG("CRtChannelHttpClient::DoAuthorizationOpen_i()" << " this=" << static_cast<const void*>(this));
  if (m_pTransport.Get() && !TransportIsAlive()) {
    RT_LOG_WARN("CRtChannelHttpClient::DoAuthorizationOpen_i, trpt not alive! trpt="
                << static_cast<const void*>(m_pTransport.Get()) << " connector="
                << static_cast<const void*>(m_pConnector.Get()) << " this=" << static_cast<const void*>(this));
    DropConnection(false);
  }
  RtResult rv = SendWaitingRequests();
  RT_LOG_DEBUG("CRtChannelHttpClient::DoAuthorizationOpen_i() Send Data rv = "
               << rv << " this=" << static_cast<const void*>(this));
  return rv == RT_ERROR_PARTIAL_DATA ? RT_OK : rv;
}

void CRtChannelHttpClient::OnObserve(const char* aTopic, void* aData) {
  if (strcmp(aTopic, "AuthInfoGetter") != 0) return;
  RT_ASSERTE(m_bIsAuthing);
  m_bIsAuthing = false;
  RT_ASSERTE_RETURN_VOID(aData);
  const auto* answer = static_cast<const CRtHttpAuthInfoAnswer*>(aData);
  // The password never goes to the log.
  RT_LOG_DEBUG("CRtChannelHttpClient::OnObserve, m_Result=" << answer->result << " UserName=" << answer->userName
                                                            << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  RtResult rv = RT_ERROR_FAILURE;
  if (answer->result == 1) {
    m_pAuthenticator = nullptr;
    if (AuthRecord()) {
      AuthRecord()->SetUserName(answer->userName);
      AuthRecord()->SetPassword(answer->password);
      SetAuthorizationHeader_i(m_strAuthScheme, m_pChallenged);
    }
    rv = DoAuthorizationOpen_i();
  }
  if (rv != RT_OK) CloseAndReport(rv);
}

void CRtChannelHttpClient::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_WARN("CRtChannelHttpClient::OnDisconnect, rv=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                        << " m_bIsAuthing=" << m_bIsAuthing
                                                        << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  if (m_bIsAuthing) {
    RT_LOG_WARN("CRtChannelHttpClient::OnDisconnect, dialog auth, don't callback OnDisconnect()."
                << " this=" << static_cast<const void*>(this));
    DropConnection(false);
    return;
  }
  // A response without length and without chunks ends with the connection; the channel goes on.
  if (!m_bResetParser && m_ParserResponse.IsReadingToClose() && m_ParserResponse.FinishAtClose() == RT_OK) {
    RtResult rv = HandleResponse(true);
    if (rv == RT_OK || !m_pChannelSink) return;
    CloseAndReport(rv);
    return;
  }
  if (ResendOnNewConnection()) return;
  CRtChannelHttpBase::OnDisconnect(aReason, aTrptId);
}

bool CRtChannelHttpClient::ResendOnNewConnection() {
  const bool answerStarted = !m_bResetParser && m_ParserResponse.HasStarted();
  if (!m_bConnectionServed || m_bOtherProtocol || answerStarted || m_OnTheWire.size() != 1 || !m_pChannelSink)
    return false;
  Request* request = m_OnTheWire.front();
  if (!request->IsIdempotent() || request->m_bResentAfterClose) return false;
  RT_LOG_INFO("CRtChannelHttpClient::ResendOnNewConnection, the kept connection closed; sending again. this="
              << static_cast<const void*>(this));
  StartReconnect();  // which marks it sent again
  return true;
}

RtResult CRtChannelHttpClient::Disconnect(RtResult aReason) { return Disconnect_i(aReason); }

RtResult CRtChannelHttpClient::Disconnect_i(RtResult aReason) {
  if (m_pConnector.Get()) {
    m_pConnector->CancelConnect();
    m_pConnector = nullptr;
  }
  m_pChannelSink = nullptr;
  m_OnTheWire.clear();
  m_AnswerTimer.Stop();
  m_Requests.clear();
  m_nRequestBytes = 0;
  m_pChallenged = nullptr;
  m_bResending = false;
  m_bReconnectOnSend = false;
  m_bSendBlocked = false;  // the sink that waited is done with the channel
  return CRtChannelHttpBase::Disconnect_i(aReason);
}

RtResult CRtChannelHttpClient::GetUrl(CRtHttpUrl*& aUrl) {
  if (!m_pUrl.Get()) return RT_ERROR_NOT_INITIALIZED;
  aUrl = m_pUrl.Get();
  aUrl->AddReference();
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetRequestHeader(const CRtString& aName, const CRtString& aValue) {
  RT_ASSERTE_RETURN(aName.find_first_not_of(' ') != CRtString::npos, RT_ERROR_NOT_FOUND);
  if (!CRtHttpOutgoingText::IsFieldName(aName) || !CRtHttpOutgoingText::IsFieldValue(aValue)) {
    RT_LOG_ERROR("CRtChannelHttpClient::SetRequestHeader, control character in the field. this="
                 << static_cast<const void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  m_RequestHeader.SetHeader(A::Instance()->Lookup(aName, true), aValue);
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetRequestMethod(const CRtString& aMethod) {
  CRtHttpAtom atom = aMethod.find_first_not_of(' ') == CRtString::npos ? nullptr : A::Instance()->Lookup(aMethod, false);
  if (!atom) return RT_ERROR_NOT_FOUND;
  return SetRequestMethod_i(atom);
}

RtResult CRtChannelHttpClient::SetPath(const CRtString& aPath) {
  RT_ASSERTE_RETURN(!aPath.empty(), RT_ERROR_NOT_FOUND);
  if (CRtHttpOutgoingText::HasControl(aPath)) {
    RT_LOG_ERROR("CRtChannelHttpClient::SetPath, control character in the target. this="
                 << static_cast<const void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  m_RequestHeader.SetPath(aPath);
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetRequestMethod(CRtString& aMethod) {
  const CRtHttpRequestHead& head = m_pHeadInWork ? *m_pHeadInWork : m_RequestHeader;
  if (!head.GetMethod()) return RT_ERROR_FAILURE;
  aMethod = head.GetMethod();
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetRequestTarget(CRtString& aTarget) {
  aTarget = (m_pHeadInWork ? *m_pHeadInWork : m_RequestHeader).GetPath();
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetResponseStatus(int& aStatus) {
  aStatus = m_ResponseHeader.GetStatus();
  return aStatus == -1 ? RT_ERROR_FAILURE : RT_OK;
}

RtResult CRtChannelHttpClient::GetResponseHeader(const CRtString& aName, CRtString& aValue) {
  RT_ASSERTE_RETURN(aName.find_first_not_of(' ') != CRtString::npos, RT_ERROR_NOT_FOUND);
  return m_ResponseHeader.GetHeader(aName, aValue) ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CRtChannelHttpClient::TransferTransport(IRtTransport*& aTransport, CRtString& aUnread) {
  RT_ASSERTE_RETURN(!aTransport, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  aTransport = m_pTransport.Get();
  aTransport->AddReference();
  m_pTransport = nullptr;
  m_AnswerTimer.Stop();
  aUnread = TakeUnparsed();
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetOption(uint32_t aCommand, void* aArg) {
  if (aCommand == RT_OPT_HTTP_IGNORE_CONTENT_LENGTH) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    m_ParserResponse.SetIgnoreContentLength(*static_cast<bool*>(aArg));
    return RT_OK;
  }
  if (aCommand == RT_OPT_HTTP_ANSWER_TIMEOUT) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    m_AnswerTimer.SetSeconds(*static_cast<uint16_t*>(aArg));
    return RT_OK;
  }
  // Set again, the option makes the next send a new request.
  if (aCommand == RT_OPT_HTTP_HEAD_ONCE && aArg) m_bSendHead = true;
  return CRtChannelHttpBase::SetOption(aCommand, aArg);
}

RtResult CRtChannelHttpClient::GetOption(uint32_t aCommand, void* aArg) {
  if (aCommand == RT_OPT_TRANSPORT_TYPE) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    *static_cast<uint32_t*>(aArg) = m_pUrl->GetScheme() == A::Https ? CTYPE_HTTPS : CTYPE_HTTP;
    return RT_OK;
  }
  if (aCommand == RT_OPT_HTTP_IGNORE_CONTENT_LENGTH) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    *static_cast<bool*>(aArg) = m_ParserResponse.GetIgnoreContentLength();
    return RT_OK;
  }
  if (aCommand == RT_OPT_HTTP_ANSWER_TIMEOUT) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    *static_cast<uint16_t*>(aArg) = m_AnswerTimer.GetSeconds();
    return RT_OK;
  }
  return CRtChannelHttpBase::GetOption(aCommand, aArg);
}
