#pragma once
// An HTTP/1.1 client channel over one TCP connection, direct or through an HTTP proxy: requests
// of any method with or without body, responses by Content-Length, chunked or up to the close,
// kept-alive connections, and answers to server (401) and proxy (407) challenges with Basic or
// Digest credentials. Credentials are kept per destination: the proxy's record holds the
// proxy's, a record of the URL's server holds the server's, and neither goes to the other.
// Each request is kept with its own head and body until its answer has reached the sink, and
// answers reach the sink in the order of their requests: a challenged request goes again by
// itself, and a request behind an answer that closes the connection goes on a new connection.
// A request the peer may have read before its connection ended unannounced goes again only when
// its method allows it; otherwise, once the answers before it are in, the channel ends with it.
// A challenge the channel cannot answer (no scheme it speaks, no credentials, credentials refused
// too often) is its request's answer. An answer not complete within its bound (option
// RT_OPT_HTTP_ANSWER_TIMEOUT) ends the channel with 20006.
// After a CONNECT answered 200 the caller takes the connection away with TransferTransport.

#include <deque>
#include <list>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelHttpBase.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtHttpAnswerTimer.h"
#include "platform/network/RtHttpAuthenticator.h"
#include "platform/network/RtHttpClientRequest.h"
#include "platform/network/RtHttpParserT.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtHttpUrl.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtReferenceControl.h"

class CRtInetAddr;

// What the credential dialog hands to OnObserve with the topic "AuthInfoGetter".
struct CRtHttpAuthInfoAnswer {
  int result;
  CRtString userName;
  CRtString password;
};

class CRtChannelHttpClient : public IRtChannelHttpClient,
                             public CRtChannelHttpBase,
                             public CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread>,
                             public IRtAcceptorConnectorSink,
                             public IRtObserver {
 public:
  // aPi may be null for a direct connection to the URL's server.
  CRtChannelHttpClient(CRtHttpUrl* aURL, CRtHttpProxyInfo* aPi);

  uint32_t AddReference() override { return CRtReferenceControlTimerDeleteT::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlTimerDeleteT::ReleaseReference(); }

  // IRtTransport
  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_pSink; }
  // Makes a request of the head as it stands and the data as its body (none when empty), and
  // writes it when the connection carries it; a request waiting for a new connection or for
  // credentials is taken too. 10013 while what the channel keeps of its requests not yet answered,
  // and of the bytes the connection has not taken, reaches the bound (option 132); OnSend tells
  // when to send again.
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  // IRtChannel, IRtChannelHttpClient
  RtResult AsyncOpen(IRtChannelSink* aSink) override;
  RtResult GetUrl(CRtHttpUrl*& aUrl) override;
  // 10008 for a name or value with a control character (a tab may stand in a value).
  RtResult SetRequestHeader(const CRtString& aName, const CRtString& aValue) override;
  RtResult SetRequestMethod(const CRtString& aMethod) override;
  // 10008 for a target with a control character.
  RtResult SetPath(const CRtString& aPath) override;
  // The method and target of the next request; while credentials are made for a request that
  // is kept, that request's.
  RtResult GetRequestMethod(CRtString& aMethod) override;
  RtResult GetRequestTarget(CRtString& aTarget) override;
  RtResult GetResponseStatus(int& aStatus) override;
  RtResult GetResponseHeader(const CRtString& aName, CRtString& aValue) override;

  // Hands the connection over with one reference, with the bytes received on it behind the
  // response that nobody has read yet; the channel no longer touches it.
  RtResult TransferTransport(IRtTransport*& aTransport, CRtString& aUnread);

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnObserve(const char* aTopic, void* aData = nullptr) override;

  RtResult ParserHttpProtocol_t(CRtMessageBlock& aData) override;
  RtResult Disconnect_i(RtResult aReason) override;

  // Connects again for the requests that wait for a new connection; the sink is not told.
  void ReconnectForWaitingRequests();

 protected:
  ~CRtChannelHttpClient() override;

  CRtHttpHeaderArray& OutgoingHead() override { return m_RequestHeader; }
  CRtString FlattenOutgoingHead() override { return m_RequestHeader.Flatten(); }
  bool ParsesPipelinedMessages() const override { return !m_bOtherProtocol; }

 private:
  using Request = CRtHttpClientRequest;

  RtResult SetRequestMethod_i(CRtHttpAtom aMethod);
  // Connects to the proxy, or to the URL's server.
  RtResult Reopen();
  RtResult Connect_i(const CRtInetAddr& aAddr);
  // Cancels the connector and closes the transport, without telling the sink. What was written on
  // it and not answered goes on the next connection when the peer announced the close before it
  // (it acts on none of it), or, once, when the peer may see it twice; otherwise it has failed.
  void DropConnection(bool aCloseAnnounced);
  void ForgetConnectionState();

  // Sending.
  // Body bytes of a request whose head went out alone (option 313).
  RtResult SendContinuation(CRtMessageBlock& aData, bool aDestroy);
  // The channel takes a request now: it has a connection, or makes one for the requests waiting.
  bool TakesRequests() const;
  bool ConnectionCarriesRequests() const;
  bool HasWaitingRequests() const;
  // Writes the waiting requests in their order, or connects again for them.
  RtResult SendWaitingRequests();
  RtResult WriteRequest(Request& aRequest);
  // Gives the request the credentials of each destination as they stand now.
  void ApplyCredentials(Request& aRequest);
  void StartReconnect();
  // The bytes kept for the requests and by the backlog.
  uint64_t KeptBytes() const;
  bool HasRoomToSend() const override;
  // A send past the bound is refused, and the sink is owed an OnSend.
  bool RefusesForTheBound();
  void KeepRequest(CRtMessageBlock& aBody);
  void AppendToRequest(Request& aRequest, CRtMessageBlock& aData);
  void ForgetNewestRequest();

  // Receiving.
  // The request whose answer is read now: the oldest written on the connection.
  Request* AnsweredRequest() const { return m_OnTheWire.empty() ? nullptr : m_OnTheWire.front(); }
  // A 1xx head that another response follows on the same request.
  bool IsInterimResponse() const;
  // The response is complete (aEndedByClose: its body ran to the close): challenges are answered,
  // anything else goes to the sink in turn.
  RtResult HandleResponse(bool aEndedByClose);
  RtResult HandleChallenge(Request& aRequest, bool aServer);
  // Delivers the answer when its request is the oldest, or keeps it until it is.
  RtResult DeliverInTurn(Request& aRequest, int aStatus);
  RtResult DeliverResponse(int aStatus);
  // Delivers the kept answers whose requests are now the oldest.
  void DeliverHeldAnswers();
  // Forgets the oldest request, once its answer has gone to the sink.
  void ForgetOldestRequest();
  // Whether a challenge of the response's field names a scheme this channel answers.
  bool HasAnswerableChallenge(bool aWww) const;
  enum class ConnectionEnd {
    kNone,
    kAnnounced,    // the answer says so, or ran to the close: the peer acts on nothing after it
    kUnannounced,  // the client cannot tell where the next answer starts, and closes
  };
  // Whether and how the connection ends after this answer to this request.
  ConnectionEnd ConnectionEndAfter(const Request& aRequest, bool aEndedByClose) const;
  // The connection ends after the answer just read: what the peer will not answer goes on a new
  // connection, as DropConnection says.
  void EndConnection(bool aAnnounced);
  // The oldest request the sink waits for failed: the channel ends with its failure.
  bool OldestRequestFailed() const;
  bool TransportIsAlive() const;
  // A kept connection closed before any byte of the answer to its one idempotent request: the
  // request goes again on a new connection, once.
  bool ResendOnNewConnection();
  // What the sink hears when a request's fate is unknown after its connection ended.
  static constexpr RtResult kFateUnknown = RT_ERROR_NETWORK_CONNECTION_LOST;
  // The answer awaited changed: its bound starts now, or stops when the connection awaits none.
  void AwaitNextAnswer();
  void OnAnswerTooLate();

  // Authorization.
  RtResult AuthorizationAttempt(Request& aRequest);
  RtResult ProcessAuthorization(Request& aRequest);
  // Makes credentials from the challenge; with a request, for that request's head.
  RtResult SetAuthorizationHeader_i(const CRtString& aChallenge, Request* aFor);
  // The challenged request goes again, on this connection or on a new one.
  RtResult DoAuthorizationOpen_i();
  // The record whose credentials answer the current challenge: the proxy's or the server's.
  CRtHttpProxyInfo* AuthRecord() const { return m_bWwwAuth ? m_pServerInfo.Get() : m_pProxyInfo.Get(); }
  CRtHttpAtom AuthorizationField() const;
  bool HoldsCredentials(bool aServer) const;
  void ForgetCredentials();
  // Removes the current destination's authorization field; the next challenge is answered anew.
  void RemoveAuthorizationField();

  CRtAutoPtr<CRtHttpProxyInfo> m_pProxyInfo;
  // Credentials of the URL's server, made at its first challenge; never the proxy record.
  CRtAutoPtr<CRtHttpProxyInfo> m_pServerInfo;
  CRtAutoPtr<CRtHttpUrl> m_pUrl;
  CRtAutoPtr<CRtConnectorWrapper> m_pConnector;
  CRtHttpParserT<CRtHttpResponseHead, CRtChannelHttpClient> m_ParserResponse;
  IRtChannelSink* m_pChannelSink = nullptr;
  CRtAutoPtr<IRtHttpAuthenticator> m_pAuthenticator;
  // Challenges answered in a row are bounded; a response that is no refusal gives them back.
  static constexpr int32_t kAuthTimes = 3;
  int32_t m_nAuthTimes = kAuthTimes;
  bool m_bIsAuthing = false;
  CRtString m_strAuthScheme;
  bool m_bWwwAuth = false;
  // The destination (the server when true) whose challenge m_pAuthenticator answers.
  bool m_bAuthenticatorWww = false;
  // Per destination (the proxy's, the server's), when its scheme answers each request (Digest):
  // the authenticator that makes the credentials of the requests to come.
  CRtAutoPtr<IRtHttpAuthenticator> m_StandingAnswers[2];
  // Per destination, how many sets of credentials were made.
  uint32_t m_nCredentialEpoch[2] = {0, 0};

  // The requests not yet answered to the sink, in the order the sink made them, and what they keep.
  std::list<Request> m_Requests;
  uint64_t m_nRequestBytes = 0;
  // The requests written on the current connection whose answers are awaited, in the order written.
  std::deque<Request*> m_OnTheWire;
  // The request whose challenge waits for credentials from the upper layer.
  Request* m_pChallenged = nullptr;
  // The head whose method and target credentials are being made for.
  const CRtHttpRequestHead* m_pHeadInWork = nullptr;
  // A response came on this connection: a close before the next is the end of a kept connection.
  bool m_bConnectionServed = false;
  // The last answer said the connection ends: nothing more is written on it.
  bool m_bConnectionClosing = false;
  // The connection ended as its last answer said; the next request makes a new one.
  bool m_bReconnectOnSend = false;
  // The channel connects again to send its waiting requests itself, not on behalf of its sink.
  bool m_bResending = false;
  // The next send makes a request; clear while the body of a request whose head went once follows.
  bool m_bSendHead = true;
  // Since the last response the connection carries another protocol (a tunnel, a switch): its
  // bytes go to the sink as they come.
  bool m_bOtherProtocol = false;
  CRtHttpAnswerTimer m_AnswerTimer;
};
