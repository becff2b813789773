#pragma once
// An HTTP/1.1 client channel over one TCP connection, direct or through an HTTP proxy: requests
// of any method with or without body, responses by Content-Length, chunked or up to the close,
// kept-alive connections, and answers to server (401) and proxy (407) challenges with Basic or
// Digest credentials. Credentials are kept per destination: the proxy's record holds the
// proxy's, a record of the URL's server holds the server's, and neither goes to the other.
// After a CONNECT answered 200 the caller takes the connection away with TransferTransport.

#include <deque>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelHttpBase.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtHttpAuthenticator.h"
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
  // Writes the request head and the data as its body (none when empty).
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  // IRtChannel, IRtChannelHttpClient
  RtResult AsyncOpen(IRtChannelSink* aSink) override;
  RtResult GetUrl(CRtHttpUrl*& aUrl) override;
  RtResult SetRequestHeader(const CRtString& aName, const CRtString& aValue) override;
  RtResult SetRequestMethod(const CRtString& aMethod) override;
  RtResult SetPath(const CRtString& aPath) override;
  RtResult GetRequestMethod(CRtString& aMethod) override;
  RtResult GetRequestTarget(CRtString& aTarget) override;
  RtResult GetResponseStatus(int& aStatus) override;
  RtResult GetResponseHeader(const CRtString& aName, CRtString& aValue) override;

  // Hands the connection over with one reference, with the bytes received on it behind the
  // response that nobody has read yet; the channel no longer touches it.
  RtResult TransferTransport(IRtTransport*& aTransport, CRtString& aUnread);

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnObserve(const char* aTopic, void* aData = nullptr) override;

  RtResult ParserHttpProtocol_t(CRtMessageBlock& aData) override;
  RtResult Disconnect_i(RtResult aReason) override;

  // Re-opens the channel (after an authorization round found the connection closed).
  RtResult Reopen();

 protected:
  ~CRtChannelHttpClient() override;

  CRtHttpHeaderArray& OutgoingHead() override { return m_RequestHeader; }
  CRtString FlattenOutgoingHead() override { return m_RequestHeader.Flatten(); }
  void OnSendingMessage(CRtMessageBlock& aData) override;
  bool ParsesPipelinedMessages() const override { return !m_bOtherProtocol; }

 private:
  RtResult SetRequestMethod_i(CRtHttpAtom aMethod);
  RtResult Connect_i(const CRtInetAddr& aAddr);
  // Cancels the connector and closes the transport, without telling the sink.
  void DropConnection();
  // The response is complete: challenges are answered, anything else goes to the sink.
  RtResult HandleResponse();
  RtResult DeliverResponse(int aStatus);
  // Whether a challenge of the response's field names a scheme this channel answers.
  bool HasAnswerableChallenge(bool aWww) const;
  // A kept connection closed before any byte of the answer to its one request: the request goes
  // again on a new connection, once, where sending it twice does no harm.
  bool ResendOnNewConnection();
  // Sends the request the head describes again, with the body it had.
  RtResult SendKeptRequest();
  // A 1xx head that another response follows on the same request.
  bool IsInterimResponse() const;
  RtResult AuthorizationAttempt();
  RtResult ProcessAuthorization();
  RtResult SetAuthorizationHeader_i(const CRtString& aChallenge);
  RtResult DoAuthorizationOpen_i();
  // The record whose credentials answer the current challenge: the proxy's or the server's.
  CRtHttpProxyInfo* AuthRecord() const { return m_bWwwAuth ? m_pServerInfo.Get() : m_pProxyInfo.Get(); }
  CRtHttpAtom AuthorizationField() const;
  void ForgetCredentials();
  // Removes the current destination's authorization field; the next challenge is answered anew.
  void RemoveAuthorizationField();
  // Gives each authorization field whose credentials went out with a request already credentials
  // of the request about to go, where its scheme answers each request (Digest).
  void RenewCredentials();
  bool ResponseKeepsConnection() const;
  // Forgets what the connection carried: a new one starts with nothing outstanding.
  void ForgetConnectionState();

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
  CRtString m_strPostData;
  CRtString m_strAuthScheme;
  bool m_bWwwAuth = false;
  // The destination (the server when true) whose challenge m_pAuthenticator answers.
  bool m_bAuthenticatorWww = false;
  // The current request's credentials were made again for a nonce the server had called stale.
  bool m_bStaleNonceAnswered = false;
  // What stands in an authorization field (the proxy's, the server's) when its scheme answers
  // each request: the authenticator that answers the next one, and whether the field went out.
  struct StandingAnswer {
    CRtAutoPtr<IRtHttpAuthenticator> authenticator;
    bool sent = false;
    // The field holds credentials made again for a nonce the server took before.
    bool renewed = false;
  };
  StandingAnswer m_StandingAnswers[2];
  // The methods of the requests on this connection that wait for their final response, oldest
  // first: each response is matched to its request, and bytes no request explains are refused.
  std::deque<CRtHttpAtom> m_OutstandingRequests;
  // A response came on this connection: a close before the next is the end of a kept connection.
  bool m_bConnectionServed = false;
  // The channel connects again to send its request itself, not on behalf of its sink.
  bool m_bResending = false;
  // The current request went again on a new connection already.
  bool m_bResent = false;
  // Since the last response the connection carries another protocol (a tunnel, a switch): its
  // bytes go to the sink as they come.
  bool m_bOtherProtocol = false;
};
