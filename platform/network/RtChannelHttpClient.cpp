#include "platform/network/RtChannelHttpClient.h"

#include <strings.h>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtHttpDigestAuth.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtUtilities.h"

namespace {
using A = CRtHttpAtomList;

// Re-opens a channel on its thread after the current event.
class CRtEventHttpClientAsyncOpen : public IRtEvent {
 public:
  explicit CRtEventHttpClientAsyncOpen(CRtChannelHttpClient* aChannel) : m_pChannel(aChannel) {}
  RtResult OnEventFire() override {
    RT_LOG_DEBUG("CRtEventHttpClientAsyncOpen::OnEventFire, httpClient="
                 << static_cast<const void*>(m_pChannel.Get()) << " this=" << static_cast<const void*>(this));
    return m_pChannel->Reopen();
  }

 private:
  CRtAutoPtr<CRtChannelHttpClient> m_pChannel;
};

CRtString SchemeOf(const CRtString& aChallenge) { return aChallenge.substr(0, aChallenge.find(' ')); }

// Methods a server may see twice with the same effect as once.
bool IsIdempotent(CRtHttpAtom aMethod) {
  return aMethod == A::Get || aMethod == A::Head || aMethod == A::Put || aMethod == A::Delete ||
         aMethod == A::Options || aMethod == A::Trace;
}

// Whether a comma-separated field value lists the token (compared without case).
bool ListsToken(const CRtString& aList, const char* aToken) {
  size_t start = 0;
  while (start <= aList.size()) {
    size_t end = std::min(aList.find(',', start), aList.size());
    CRtString item = aList.substr(start, end - start);
    TrimLeft(item);
    TrimRight(item);
    if (strcasecmp(item.c_str(), aToken) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Adds "keep-alive" to a field that lists connection options, unless it lists it already: a
// re-open must not repeat it.
void AddKeepAlive(CRtHttpHeaderArray& aHead, CRtHttpAtom aField) {
  CRtString value;
  if (aHead.GetHeader(aField, value) && ListsToken(value, "keep-alive")) return;
  aHead.SetHeader(aField, "keep-alive");
}
}  // namespace

CRtChannelHttpClient::CRtChannelHttpClient(CRtHttpUrl* aURL, CRtHttpProxyInfo* aPi)
    : CRtChannelHttpBase(static_cast<IRtChannelHttpClient*>(this)),
      m_pProxyInfo(aPi),
      m_pUrl(aURL),
      m_ParserResponse(m_ResponseHeader, this) {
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

CRtChannelHttpClient::~CRtChannelHttpClient() {
  m_strPostData.clear();
  Disconnect_i(RT_OK);
}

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
        SetAuthorizationHeader_i(record->GetAuthorization());
        m_pAuthenticator = nullptr;
      }
    }
  }
  return Reopen();
}

RtResult CRtChannelHttpClient::Reopen() {
  RT_ASSERTE_RETURN(m_pChannelSink, RT_ERROR_NOT_INITIALIZED);
  m_pSink = m_pChannelSink;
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

void CRtChannelHttpClient::DropConnection() {
  if (m_pConnector.Get()) {
    m_pConnector->CancelConnect();
    m_pConnector = nullptr;
  }
  if (m_pTransport.Get()) {
    m_pTransport->Disconnect(RT_OK);
    m_pTransport = nullptr;
  }
}

RtResult CRtChannelHttpClient::Connect_i(const CRtInetAddr& aAddr) {
  DropConnection();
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
  if (m_bResending) {
    // The sink sent this request already: it hears only how it ends.
    m_bResending = false;
    RtResult rv = reason == RT_OK ? SendKeptRequest() : reason;
    if (rv != RT_OK) CloseAndReport(rv);
    return;
  }
  m_pChannelSink->OnConnect(reason, this);
}

void CRtChannelHttpClient::ForgetConnectionState() {
  m_OutstandingRequests.clear();
  m_bConnectionServed = false;
  m_bOtherProtocol = false;
  m_bResetParser = false;
  m_ParserResponse.Reset();
}

RtResult CRtChannelHttpClient::SendKeptRequest() {
  m_bSendHead = true;
  CRtMessageBlock data(static_cast<uint32_t>(m_strPostData.size()), m_strPostData.data(), CRtMessageBlock::DONT_DELETE,
                       static_cast<uint32_t>(m_strPostData.size()));
  return SendData(data);
}

RtResult CRtChannelHttpClient::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  const bool withHead = m_bSendHead;
  if (withHead) RenewCredentials();
  const CRtHttpAtom method = m_RequestHeader.GetMethod();
  RtResult rv = SendWithHead(aData, aDestroy, "CRtChannelHttpClient");
  if (withHead && rv == RT_OK) {
    for (StandingAnswer& answer : m_StandingAnswers) answer.sent = true;
    m_OutstandingRequests.push_back(method);
  }
  return rv;
}

void CRtChannelHttpClient::RenewCredentials() {
  for (bool www : {false, true}) {
    StandingAnswer& answer = m_StandingAnswers[www];
    if (!answer.authenticator.Get() || !answer.sent) continue;
    CRtHttpProxyInfo* record = www ? m_pServerInfo.Get() : m_pProxyInfo.Get();
    CRtString credentials =
        record ? answer.authenticator->GenerateNextCredentials(this, record->GetUserName(), record->GetPassword())
               : CRtString();
    CRtHttpAtom field = www ? A::Authorization : A::Proxy_Authorization;
    // Without credentials the request goes without the field, and its challenge is answered.
    m_RequestHeader.SetHeader(field, credentials);
    answer.sent = false;
    answer.renewed = true;
    if (credentials.empty()) answer.authenticator = nullptr;
  }
}

void CRtChannelHttpClient::OnSendingMessage(CRtMessageBlock& aData) {
  if (aData.GetChainedLength() > 0) {
    CRtHttpAtom method = m_RequestHeader.GetMethod();
    RT_ASSERTE(method != A::Get && method != A::Head && method != A::Connect);
  }
  // Kept to send this request again after an authorization round: its own body, none when it has
  // none. A resend hands in this very text, which must stay where it is while it goes out.
  CRtString body = aData.FlattenChained();
  if (body != m_strPostData) m_strPostData = std::move(body);
}

RtResult CRtChannelHttpClient::ParserHttpProtocol_t(CRtMessageBlock& aData) {
  if (m_bResetParser) {
    m_bResetParser = false;
    m_ParserResponse.Reset();
  }
  // Another protocol's bytes are the sink's as they come.
  if (m_bOtherProtocol) return RT_OK;
  if (!m_ParserResponse.HasStarted()) {
    if (m_OutstandingRequests.empty()) {
      RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, bytes without a request. len="
                  << aData.GetChainedLength() << " this=" << static_cast<const void*>(this));
      return RT_ERROR_FAILURE;
    }
    // Responses come in the order of the requests: the oldest waiting one is answered.
    m_ParserResponse.SetRequestMethod(m_OutstandingRequests.front());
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
  return HandleResponse();
}

bool CRtChannelHttpClient::IsInterimResponse() const {
  int status = m_ResponseHeader.GetStatus();
  if (status < 100 || status > 199) return false;
  // A switch of protocols this channel asked for is the response; bytes behind it are the new protocol's.
  CRtString upgrade;
  return status != 101 || !m_RequestHeader.GetHeader(A::Upgrade, upgrade) || upgrade.empty();
}

RtResult CRtChannelHttpClient::HandleResponse() {
  int status = m_ResponseHeader.GetStatus();
  const CRtHttpAtom method = m_OutstandingRequests.empty() ? nullptr : m_OutstandingRequests.front();
  if (!m_OutstandingRequests.empty()) m_OutstandingRequests.pop_front();
  m_bConnectionServed = true;
  m_bResent = false;
  // After a tunnel or an asked switch the connection no longer carries HTTP.
  if (status == 101 || (method == A::Connect && status >= 200 && status < 300)) m_bOtherProtocol = true;
  // A 407 on a direct connection names no proxy of ours: it is delivered like any response.
  if (status == 401 || (status == 407 && m_pProxyInfo.Get())) {
    if (status == 401) {
      RT_LOG_DEBUG("CRtChannelHttpClient::ParserHttpProtocol_t, status=" << status
                                                                         << " this=" << static_cast<const void*>(this));
    }
    // A challenge the channel cannot answer is the user's to see.
    if (HasAnswerableChallenge(status == 401)) {
      m_bWwwAuth = status == 401;
      return AuthorizationAttempt();
    }
    RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, no challenge to answer. status="
                << status << " this=" << static_cast<const void*>(this));
    return DeliverResponse(status);
  }
  m_bStaleNonceAnswered = false;
  if (status == 501 || status == 502 || status == 503 || status == 505) {
    m_nAuthTimes = 0;
  } else {
    m_nAuthTimes = kAuthTimes;  // only refusals in a row count against the attempts
  }
  return DeliverResponse(status);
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
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  m_pSink->OnReceive(body ? *body : empty, this);
  if (body) body->DestroyChained();
  return RT_OK;
}

RtResult CRtChannelHttpClient::AuthorizationAttempt() {
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  RT_ASSERTE(!m_bIsAuthing);
  m_bIsAuthing = true;
  RtResult rv = ProcessAuthorization();
  m_bIsAuthing = false;
  if (!m_pSink) {
    RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t, channel is closed when dialog."
                << " this=" << static_cast<const void*>(this));
    return RT_ERROR_PARTIAL_DATA;
  }
  if (rv == RT_OK) {
    rv = DoAuthorizationOpen_i();
    return rv == RT_OK ? RT_ERROR_PARTIAL_DATA : rv;
  }
  if (rv == RT_ERROR_WOULD_BLOCK) {
    m_bIsAuthing = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  if (AuthRecord()) {
    AuthRecord()->SetUserName("");
    AuthRecord()->SetPassword("");
  }
  return rv;
}

CRtHttpAtom CRtChannelHttpClient::AuthorizationField() const {
  return m_bWwwAuth ? A::Authorization : A::Proxy_Authorization;
}

void CRtChannelHttpClient::ForgetCredentials() {
  AuthRecord()->SetUserName("");
  AuthRecord()->SetPassword("");
  m_pAuthenticator = nullptr;
  RemoveAuthorizationField();
}

void CRtChannelHttpClient::RemoveAuthorizationField() {
  m_RequestHeader.SetHeader(AuthorizationField(), "");
  m_StandingAnswers[m_bWwwAuth] = StandingAnswer();
}

RtResult CRtChannelHttpClient::ProcessAuthorization() {
  if (m_bWwwAuth && !m_pServerInfo.Get()) {
    // The server's credentials get a record of their own; the proxy record stays the proxy's.
    m_pServerInfo = new CRtHttpProxyInfo;
    m_pServerInfo->Init(m_pUrl->GetHost(), m_pUrl->GetPort(), CRtHttpProxyInfo::HTTP_PROXY);
  }
  CRtHttpProxyInfo* record = AuthRecord();
  // An answer to the other destination's challenge says nothing of this one's credentials.
  if (m_pAuthenticator.Get() && m_bAuthenticatorWww != m_bWwwAuth) m_pAuthenticator = nullptr;
  CRtString sent;
  bool answered = m_RequestHeader.GetHeader(AuthorizationField(), sent);
  CRtString challenges;
  m_ResponseHeader.GetHeader(m_bWwwAuth ? A::WWW_Authenticate : A::Proxy_Authenticate, challenges);
  if (answered || (m_pAuthenticator.Get() && m_pAuthenticator->HaveAuthenticateComplete())) {
    if (!m_bStaleNonceAnswered && strcasecmp(m_strAuthScheme.c_str(), "Digest") == 0 &&
        CRtHttpDigestAuth::SaysNonceIsStale(challenges)) {
      // Not a refusal: the server only retired its nonce. Once per request, so that a server
      // that calls every nonce stale still meets the bound below.
      RT_LOG_DEBUG("CRtChannelHttpClient::ProcessAuthorization, stale nonce. this=" << static_cast<const void*>(this));
      m_bStaleNonceAnswered = true;
      m_pAuthenticator = nullptr;
      RemoveAuthorizationField();
    } else {
      if (m_StandingAnswers[m_bWwwAuth].renewed) {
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
  }
  if (rv == RT_OK) rv = SetAuthorizationHeader_i(challenge);
  if (rv != RT_OK && rv != RT_ERROR_WOULD_BLOCK) m_pAuthenticator = nullptr;
  RT_LOG_DEBUG("CRtChannelHttpClient::ProcessAuthorization() rv = " << rv
                                                                    << " this=" << static_cast<const void*>(this));
  return rv;
}

RtResult CRtChannelHttpClient::SetAuthorizationHeader_i(const CRtString& aChallenge) {
  CRtHttpProxyInfo* record = AuthRecord();
  RT_ASSERTE_RETURN(record, RT_ERROR_FAILURE);
  if (!m_pAuthenticator.Get()) {
    m_pAuthenticator = IRtHttpAuthenticator::GetAuthenticatorFromScheme(SchemeOf(aChallenge));
    m_bAuthenticatorWww = m_bWwwAuth;
  }
  if (!m_pAuthenticator.Get()) return RT_ERROR_NOT_FOUND;
  CRtString credentials =
      m_pAuthenticator->GenerateCredentials(this, aChallenge, record->GetUserName(), record->GetPassword());
  if (credentials.empty()) return RT_ERROR_FAILURE;
  m_RequestHeader.SetHeader(AuthorizationField(), credentials);
  m_StandingAnswers[m_bWwwAuth] = {m_pAuthenticator->AnswersEachRequest() ? m_pAuthenticator : nullptr, false};
  return RT_OK;
}

bool CRtChannelHttpClient::ResponseKeepsConnection() const {
  // A peer that announced its close takes the next request on a new connection.
  CRtString connection;
  if (m_ResponseHeader.GetHeader(A::Connection, connection) || m_ResponseHeader.GetHeader(A::Proxy_Connection, connection))
    return strcasecmp(connection.c_str(), "close") != 0;
  return m_ResponseHeader.GetVersion() != 10;
}

RtResult CRtChannelHttpClient::DoAuthorizationOpen_i() {
  RT_LOG_DEBUG("CRtChannelHttpClient::DoAuthorizationOpen_i()" << " this=" << static_cast<const void*>(this));
  // Read before the reset: it clears the response head that says whether the peer closes.
  const bool keeps = ResponseKeepsConnection();
  m_bResetParser = false;
  m_ParserResponse.Reset();
  m_bSendHead = true;
  bool alive = false;
  if (m_pTransport.Get()) m_pTransport->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive);
  if (alive && keeps) {
    RtResult rv = SendKeptRequest();
    RT_LOG_DEBUG("CRtChannelHttpClient::DoAuthorizationOpen_i() Send Data rv = "
                 << rv << " this=" << static_cast<const void*>(this));
    return rv;
  }
  RT_LOG_WARN("CRtChannelHttpClient::DoAuthorizationOpen_i, trpt not alive! trpt="
              << static_cast<const void*>(m_pTransport.Get()) << " connector="
              << static_cast<const void*>(m_pConnector.Get()) << " this=" << static_cast<const void*>(this));
  DropConnection();
  return CRtThreadManager::Instance()->GetCurrentThread()->GetEventQueue()->PostEvent(
      new CRtEventHttpClientAsyncOpen(this));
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
      SetAuthorizationHeader_i(m_strAuthScheme);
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
    DropConnection();
    return;
  }
  // A response without length and without chunks ends with the connection.
  if (!m_bResetParser && m_ParserResponse.IsReadingToClose() && m_ParserResponse.FinishAtClose() == RT_OK) {
    RtResult rv = HandleResponse();
    if (rv == RT_ERROR_PARTIAL_DATA) return;  // an authorization round re-opens
    if (rv != RT_OK) aReason = rv;
    if (!m_pTransport.Get()) return;  // the sink closed the channel
  }
  if (ResendOnNewConnection()) return;
  CRtChannelHttpBase::OnDisconnect(aReason, aTrptId);
}

bool CRtChannelHttpClient::ResendOnNewConnection() {
  const bool answerStarted = !m_bResetParser && m_ParserResponse.HasStarted();
  if (!m_bConnectionServed || m_bResent || answerStarted || m_OutstandingRequests.size() != 1 ||
      !IsIdempotent(m_OutstandingRequests.front()) || !m_pChannelSink)
    return false;
  RT_LOG_INFO("CRtChannelHttpClient::ResendOnNewConnection, the kept connection closed; sending again. this="
              << static_cast<const void*>(this));
  m_bResent = true;
  m_bResending = true;
  DropConnection();
  return CRtThreadManager::Instance()->GetCurrentThread()->GetEventQueue()->PostEvent(
             new CRtEventHttpClientAsyncOpen(this)) == RT_OK;
}

RtResult CRtChannelHttpClient::Disconnect(RtResult aReason) {
  m_strPostData.clear();
  return Disconnect_i(aReason);
}

RtResult CRtChannelHttpClient::Disconnect_i(RtResult aReason) {
  if (m_pConnector.Get()) {
    m_pConnector->CancelConnect();
    m_pConnector = nullptr;
  }
  m_pChannelSink = nullptr;
  return CRtChannelHttpBase::Disconnect_i(aReason);
}

RtResult CRtChannelHttpClient::GetUrl(CRtHttpUrl*& aUrl) {
  if (!m_pUrl.Get()) return RT_ERROR_NOT_INITIALIZED;
  aUrl = m_pUrl.Get();
  aUrl->AddReference();
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetRequestHeader(const CRtString& aName, const CRtString& aValue) {
  CRtHttpAtom atom = aName.find_first_not_of(' ') == CRtString::npos ? nullptr : A::Instance()->Lookup(aName, true);
  RT_ASSERTE_RETURN(atom, RT_ERROR_NOT_FOUND);
  m_RequestHeader.SetHeader(atom, aValue);
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetRequestMethod(const CRtString& aMethod) {
  CRtHttpAtom atom = aMethod.find_first_not_of(' ') == CRtString::npos ? nullptr : A::Instance()->Lookup(aMethod, false);
  if (!atom) return RT_ERROR_NOT_FOUND;
  return SetRequestMethod_i(atom);
}

RtResult CRtChannelHttpClient::SetPath(const CRtString& aPath) {
  RT_ASSERTE_RETURN(!aPath.empty(), RT_ERROR_NOT_FOUND);
  m_RequestHeader.SetPath(aPath);
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetRequestMethod(CRtString& aMethod) {
  if (!m_RequestHeader.GetMethod()) return RT_ERROR_FAILURE;
  aMethod = m_RequestHeader.GetMethod();
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetRequestTarget(CRtString& aTarget) {
  aTarget = m_RequestHeader.GetPath();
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
  aUnread = TakeUnparsed();
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetOption(uint32_t aCommand, void* aArg) {
  if (aCommand == RT_OPT_HTTP_IGNORE_CONTENT_LENGTH) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    m_ParserResponse.SetIgnoreContentLength(*static_cast<bool*>(aArg));
    return RT_OK;
  }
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
  return CRtChannelHttpBase::GetOption(aCommand, aArg);
}
