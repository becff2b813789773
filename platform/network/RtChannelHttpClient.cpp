#include "platform/network/RtChannelHttpClient.h"

#include <strings.h>


#include "platform/network/RtBase64.h"
#include "platform/network/RtHttpDigestAuth.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtTimeValue.h"

namespace {
constexpr const char* kProxyAuthorization = "Proxy-Authorization";

bool IsScheme(const CRtString& aChallenge, const char* aScheme) {
  CRtString scheme = aChallenge.substr(0, aChallenge.find(' '));
  return strcasecmp(scheme.c_str(), aScheme) == 0;
}

// The first challenge line of a scheme we can answer; empty when there is none.
CRtString SupportedChallenge(const CRtString& aChallenges) {
  size_t start = 0;
  while (start <= aChallenges.size()) {
    size_t end = aChallenges.find('\n', start);
    if (end == CRtString::npos) end = aChallenges.size();
    CRtString line = aChallenges.substr(start, end - start);
    if (IsScheme(line, "Basic") || IsScheme(line, "Digest")) return line;
    start = end + 1;
  }
  return CRtString();
}

CRtString BasicCredentials(const CRtString& aUserName, const CRtString& aPassword) {
  CRtString pair = aUserName + ":" + aPassword;
  CRtString encoded;
  RtBase64Encode(reinterpret_cast<const unsigned char*>(pair.data()), pair.size(), encoded);
  return "Basic " + encoded;
}
}  // namespace

CRtChannelHttpClient::CRtChannelHttpClient(CRtHttpUrl* aUrl, CRtHttpProxyInfo* aProxy)
    : m_pProxyInfo(aProxy), m_pUrl(aUrl) {
  RT_ASSERTE(m_pUrl.Get());
  RT_LOG_DEBUG("CRtChannelHttpClient::CRtChannelHttpClient, aURL=" << (m_pUrl.Get() ? m_pUrl->GetUrlText() : "")
                                                                   << " aPi=" << static_cast<const void*>(aProxy)
                                                                   << " this=" << static_cast<const void*>(this));
  if (m_pUrl.Get()) SetRequestHeader("Host", m_pUrl->GetHostPort(false));
  SetRequestHeader("Accept", "*/*");
  SetRequestHeader("User-Agent", "corvelink httpclient");
}

CRtChannelHttpClient::~CRtChannelHttpClient() { DropConnection(); }

RtResult CRtChannelHttpClient::OpenWithSink(IRtTransportSink*) {
  RT_ASSERTE(!"CRtChannelHttpClient::OpenWithSink");
  return RT_ERROR_OUT_OF_MEMORY;
}

RtResult CRtChannelHttpClient::AsyncOpen(IRtChannelSink* aSink) {
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(m_pUrl.Get(), RT_ERROR_NOT_INITIALIZED);
  if (aSink != m_pChannelSink) {
    RT_ASSERTE(!m_pChannelSink);
    m_pChannelSink = aSink;
    // A scheme the proxy asked for before is answered without waiting for its challenge.
    if (m_pProxyInfo.Get() && strcasecmp(m_pProxyInfo->GetAuthorization().c_str(), "Basic") == 0 &&
        !m_pProxyInfo->GetUserName().empty()) {
      SetRequestHeader(kProxyAuthorization,
                       BasicCredentials(m_pProxyInfo->GetUserName(), m_pProxyInfo->GetPassword()));
      m_bCredentialsSent = true;
    }
  }
  if (m_pProxyInfo.Get()) {
    SetRequestHeader("Proxy-Connection", "keep-alive");
    RemoveRequestHeader("Connection");
  } else {
    SetRequestHeader("Connection", "keep-alive");
    RemoveRequestHeader("Proxy-Connection");
  }
  return Connect_i();
}

RtResult CRtChannelHttpClient::Connect_i() {
  RT_ASSERTE(!m_pConnector.Get());
  DropConnection();
  CRtInetAddr address = m_pProxyInfo.Get()
                            ? CRtInetAddr(m_pProxyInfo->GetHostName().c_str(), m_pProxyInfo->GetPort())
                            : CRtInetAddr(m_pUrl->GetHostName().c_str(), m_pUrl->GetPort());
  // A plain TCP connection on this thread: a tunnel's socket is handed on as it is.
  m_pConnector = new CRtConnectorWrapper;
  RtResult rv = m_pConnector->Init(RT_CONNECTION_TYPE_TCP);
  if (rv != RT_OK) {
    m_pConnector = nullptr;
    return rv;
  }
  CRtTimeValue timeout(60, 0);
  m_pConnector->AsycConnect(this, address, &timeout);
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
    if (reason == RT_OK) m_pTransport = aTrpt;
  }
  RT_ASSERTE_RETURN_VOID(m_pChannelSink);
  m_pChannelSink->OnConnect(reason, this);
}

RtResult CRtChannelHttpClient::SetRequestMethod(const CRtString& aMethod) {
  // Only the tunnel request is spoken so far: replies with bodies are not read.
  if (strcasecmp(aMethod.c_str(), "Connect") != 0) return RT_ERROR_NOT_FOUND;
  RT_ASSERTE_RETURN(m_pUrl.Get(), RT_ERROR_NOT_INITIALIZED);
  m_strMethod = "CONNECT";
  m_strTarget = m_pUrl->GetHostPort(true);
  return RT_OK;
}

RtResult CRtChannelHttpClient::GetResponseStatus(int& aStatus) {
  aStatus = m_ResponseHeader.GetStatus();
  return aStatus == -1 ? RT_ERROR_FAILURE : RT_OK;
}

void CRtChannelHttpClient::SetRequestHeader(const CRtString& aName, const CRtString& aValue) {
  for (auto& field : m_RequestHeader) {
    if (strcasecmp(field.first.c_str(), aName.c_str()) == 0) {
      field.second = aValue;
      return;
    }
  }
  m_RequestHeader.emplace_back(aName, aValue);
}

void CRtChannelHttpClient::RemoveRequestHeader(const CRtString& aName) {
  std::erase_if(m_RequestHeader, [&](const auto& field) { return strcasecmp(field.first.c_str(), aName.c_str()) == 0; });
}

CRtString CRtChannelHttpClient::RequestHead() const {
  CRtString head = m_strMethod + " " + m_strTarget + " HTTP/1.1\r\n";
  for (const auto& [name, value] : m_RequestHeader) head += name + ": " + value + "\r\n";
  return head + "\r\n";
}

RtResult CRtChannelHttpClient::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  if (m_strMethod.empty()) return RT_ERROR_NOT_IMPLEMENTED;
  RT_ASSERTE_RETURN(aData.GetChainedLength() == 0, RT_ERROR_INVALID_ARG);
  m_strReceived.clear();
  m_ResponseHeader.Clear();
  m_bResponseDelivered = false;
  CRtString head = RequestHead();
  CRtMessageBlock block(static_cast<uint32_t>(head.size()), head.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(head.size()));
  RtResult rv = m_pTransport->SendData(block);
  if (rv != RT_OK) {
    RT_LOG_ERROR("CRtChannelHttpClient::SendPrivateData, it's impossible that sending first packet failed!"
                 << " this=" << static_cast<const void*>(this));
    return rv;
  }
  if (aDestroy) aData.DestroyChained();
  return RT_OK;
}

void CRtChannelHttpClient::OnReceive(CRtMessageBlock& aData, IRtTransport*) {
  if (m_bResponseDelivered) return;  // the body of a refusal: its head has been reported
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  m_strReceived += aData.FlattenChained();
  size_t headEnd = m_strReceived.find("\r\n\r\n");
  if (headEnd == CRtString::npos) {
    if (m_strReceived.size() > kMaxResponseHeadLength) {
      RT_LOG_WARN("CRtChannelHttpClient::OnReceive, response head too long. len="
                  << static_cast<uint32_t>(m_strReceived.size()) << " this=" << static_cast<const void*>(this));
      Close(RT_ERROR_FAILURE);
    }
    return;
  }
  headEnd += 4;
  if (headEnd > kMaxResponseHeadLength + 4 || !m_ResponseHeader.Parse(m_strReceived.substr(0, headEnd))) {
    RT_LOG_WARN("CRtChannelHttpClient::OnReceive, malformed response head. this=" << static_cast<const void*>(this));
    Close(RT_ERROR_FAILURE);
    return;
  }
  int status = m_ResponseHeader.GetStatus();
  if (status == 407) {
    RtResult rv = ProcessAuthorization();
    if (rv != RT_OK) {
      if (m_pProxyInfo.Get()) {
        m_pProxyInfo->SetUserName("");
        m_pProxyInfo->SetPassword("");
      }
      Close(rv);
    }
    return;
  }
  if (status != 200) {
    RT_LOG_WARN("CRtChannelHttpClient::ParserHttpProtocol_t status=" << status << " text="
                                                                     << m_ResponseHeader.GetStatusText()
                                                                     << " this=" << static_cast<const void*>(this));
  }
  CRtString body = m_strReceived.substr(headEnd);
  if (status == 200 && m_strMethod == "CONNECT" && !body.empty()) {
    // The tunnel's socket is handed on as it is; what was read already cannot go with it.
    RT_LOG_WARN("CRtChannelHttpClient::OnReceive, bytes behind the tunnel's response head. len="
                << static_cast<uint32_t>(body.size()) << " this=" << static_cast<const void*>(this));
  }
  m_strReceived.clear();
  m_bResponseDelivered = true;
  CRtMessageBlock block(static_cast<uint32_t>(body.size()), body.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(body.size()));
  RT_ASSERTE_RETURN_VOID(m_pChannelSink);
  m_pChannelSink->OnReceive(block, this);
}

RtResult CRtChannelHttpClient::ProcessAuthorization() {
  RT_ASSERTE_RETURN(m_pProxyInfo.Get(), RT_ERROR_FAILURE);
  if (m_bCredentialsSent) {
    // The one set of credentials we had was refused.
    m_bCredentialsSent = false;
    m_pProxyInfo->SetUserName("");
    m_pProxyInfo->SetPassword("");
    RemoveRequestHeader(kProxyAuthorization);
    if (m_nAuthTimes <= 0) {
      RT_LOG_WARN("CRtChannelHttpClient::ProcessAuthorization, exceed auth times."
                  << " this=" << static_cast<const void*>(this));
      return RT_ERROR_FAILURE;
    }
    --m_nAuthTimes;
  }
  CRtString challenges = m_ResponseHeader.GetHeader("Proxy-Authenticate");
  CRtString challenge = SupportedChallenge(challenges);
  if (challenge.empty()) {
    RT_LOG_ERROR("CRtChannelHttpClient::ProcessAuthorization, unknown strChallengeAll="
                 << challenges << " this=" << static_cast<const void*>(this));
    return RT_ERROR_NOT_FOUND;
  }
  bool basic = IsScheme(challenge, "Basic");
  // Basic may be answered before the next challenge; a Digest answer needs the proxy's nonce.
  if (basic) m_pProxyInfo->SetAuthorization("Basic");
  if (m_pProxyInfo->GetUserName().empty()) {
    // Nobody here can be asked for a user name and password.
    RT_LOG_WARN("CRtChannelHttpClient::ProcessAuthorization, need input user name and password."
                << " this=" << static_cast<const void*>(this));
    return RT_ERROR_FAILURE;
  }
  CRtString credentials =
      basic ? BasicCredentials(m_pProxyInfo->GetUserName(), m_pProxyInfo->GetPassword())
            : CRtHttpDigestAuth().GenerateCredentials(m_strMethod, m_strTarget, challenge, m_pProxyInfo->GetUserName(),
                                                      m_pProxyInfo->GetPassword());
  if (credentials.empty()) return RT_ERROR_FAILURE;
  SetRequestHeader(kProxyAuthorization, credentials);
  m_bCredentialsSent = true;
  // Proxies commonly close after a challenge; a fresh connection carries the answer, and the
  // sink hears OnConnect again and sends its request again.
  RT_LOG_DEBUG("CRtChannelHttpClient::DoAuthorizationOpen_i() this=" << static_cast<const void*>(this));
  DropConnection();
  return Connect_i();
}

void CRtChannelHttpClient::OnSend(IRtTransport*) {}

void CRtChannelHttpClient::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_WARN("CRtChannelHttpClient::OnDisconnect, rv=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                        << " this=" << static_cast<const void*>(this));
  m_pTransport = nullptr;  // it has closed and forgotten us
  CRtAutoPtr<CRtChannelHttpClient> self(this);
  IRtChannelSink* sink = m_pChannelSink;
  Disconnect(aReason);
  if (sink) sink->OnDisconnect(aReason, this);
}

void CRtChannelHttpClient::Close(RtResult aReason) {
  IRtChannelSink* sink = m_pChannelSink;
  Disconnect(aReason);
  if (sink) sink->OnDisconnect(aReason, this);
}

RtResult CRtChannelHttpClient::Disconnect(RtResult) {
  DropConnection();
  m_pChannelSink = nullptr;
  return RT_OK;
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

RtResult CRtChannelHttpClient::TransferTransport(IRtTransport*& aTransport) {
  RT_ASSERTE_RETURN(!aTransport, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  aTransport = m_pTransport.Get();
  aTransport->AddReference();
  m_pTransport = nullptr;
  return RT_OK;
}

RtResult CRtChannelHttpClient::SetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  return m_pTransport->SetOption(aCommand, aArg);
}

RtResult CRtChannelHttpClient::GetOption(uint32_t aCommand, void* aArg) {
  if (aCommand == RT_OPT_TRANSPORT_TYPE) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    // CTYPE_HTTPS or CTYPE_HTTP
    *static_cast<uint32_t*>(aArg) = m_pUrl.Get() && m_pUrl->GetScheme() == "https" ? 192 : 48;
    return RT_OK;
  }
  RT_ASSERTE_RETURN(m_pTransport.Get(), RT_ERROR_NOT_INITIALIZED);
  return m_pTransport->GetOption(aCommand, aArg);
}
