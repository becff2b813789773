#pragma once
// An HTTP/1.1 client channel over one TCP connection, direct or through an HTTP proxy. So far it
// speaks the one request the proxy connector needs: CONNECT, whose reply head it reads (bounded)
// and whose proxy challenges it answers with Basic or Digest credentials from the proxy's record.
// After a 200 the caller takes the connection away with TransferTransport and uses it as a tunnel.

#include <utility>
#include <vector>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelInterface.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtHttpResponseHead.h"
#include "platform/network/RtHttpUrl.h"
#include "platform/network/RtReferenceControl.h"

class CRtInetAddr;

class CRtChannelHttpClient : public IRtChannelHttpClient,
                             public IRtAcceptorConnectorSink,
                             public IRtTransportSink,
                             public CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread> {
 public:
  // A reply head longer than this is refused: a peer cannot make the channel hold more.
  static constexpr size_t kMaxResponseHeadLength = 16 * 1024;

  // aProxy may be null for a direct connection to the URL's server.
  CRtChannelHttpClient(CRtHttpUrl* aUrl, CRtHttpProxyInfo* aProxy);

  uint32_t AddReference() override { return CRtReferenceControlTimerDeleteT::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlTimerDeleteT::ReleaseReference(); }

  // IRtTransport
  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_pChannelSink; }
  // An empty block writes the request head; the request carries no body.
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  // IRtChannel, IRtChannelHttpClient
  RtResult AsyncOpen(IRtChannelSink* aSink) override;
  RtResult SetRequestMethod(const CRtString& aMethod) override;
  RtResult GetResponseStatus(int& aStatus) override;

  // Hands the connection over with one reference; the channel no longer touches it.
  RtResult TransferTransport(IRtTransport*& aTransport);

  // The connector's and the connection's reports.
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;

 protected:
  ~CRtChannelHttpClient() override;

 private:
  RtResult Connect_i();
  void SetRequestHeader(const CRtString& aName, const CRtString& aValue);
  void RemoveRequestHeader(const CRtString& aName);
  CRtString RequestHead() const;
  // 0 when the challenge was answered and the request goes out again, else the failure.
  RtResult ProcessAuthorization();
  void DropConnection();
  void Close(RtResult aReason);

  CRtAutoPtr<CRtHttpProxyInfo> m_pProxyInfo;
  CRtAutoPtr<CRtHttpUrl> m_pUrl;
  CRtAutoPtr<CRtConnectorWrapper> m_pConnector;
  CRtAutoPtr<IRtTransport> m_pTransport;
  IRtChannelSink* m_pChannelSink = nullptr;
  CRtString m_strMethod;
  CRtString m_strTarget;
  std::vector<std::pair<CRtString, CRtString>> m_RequestHeader;
  CRtString m_strReceived;
  CRtHttpResponseHead m_ResponseHeader;
  bool m_bResponseDelivered = false;
  // Credentials went out with the last request; another challenge means they were refused.
  bool m_bCredentialsSent = false;
  int32_t m_nAuthTimes = 3;
};
