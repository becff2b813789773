#pragma once
// One accepted HTTP connection: reads the requests one after the other (pipelined ones too) and
// writes the responses its user composes. A request the user leaves unanswered because the
// channel has no sink gets a 501, so no client waits in silence. The connection closes after the
// answer to a request that asked for it (Connection: close, HTTP/1.0 without keep-alive) or that
// came from a client that then finished sending; the sink hears OnDisconnect (0).

#include "platform/network/RtChannelHttpBase.h"
#include "platform/network/RtHttpParserT.h"
#include "platform/network/RtReferenceControl.h"

class CRtChannelHttpServer : public IRtChannelHttpServer,
                             public CRtChannelHttpBase,
                             public CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread> {
 public:
  explicit CRtChannelHttpServer(IRtTransport* aTransport);

  uint32_t AddReference() override { return CRtReferenceControlTimerDeleteT::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlTimerDeleteT::ReleaseReference(); }

  RtResult OpenWithSink(IRtTransportSink* aSink) override;
  IRtTransportSink* GetSink() override { return m_pSink; }
  // Writes a complete response: status line, fields, Content-Length of the data (0 too, except
  // where a response has no body by its kind) and the data.
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  RtResult SetResponseHeader(const CRtString& aName, const CRtString& aValue) override;
  RtResult SetResponseStatus(int32_t aStatus, const CRtString& aText) override;
  RtResult GetRequestMethod(CRtString& aMethod) override;
  RtResult GetRequestHeader(const CRtString& aName, CRtString& aValue) override;
  RtResult GetRequestPath(CRtString& aPath) override;
  RtResult GetUploadFileInfo(CRtMessageBlock& aData, const CRtString& aName, CRtString& aFileName,
                             CRtString& aContent) override;
  IRtTransport* GetTransport() override { return m_pTransport.Get(); }
  RtResult AppendResponseData(CRtMessageBlock& aData) override;
  RtResult SendResponse() override;

  RtResult ParserHttpProtocol_t(CRtMessageBlock& aData) override;
  // An empty chain is the client's end of sending.
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;

 protected:
  ~CRtChannelHttpServer() override;

  CRtHttpHeaderArray& OutgoingHead() override { return m_ResponseHeader; }
  CRtString FlattenOutgoingHead() override { return m_ResponseHeader.Flatten(); }
  bool ParsesPipelinedMessages() const override { return true; }
  bool AnnouncesEmptyBody() const override;
  bool SendsBody() const override;

 private:
  bool IsHeadRequest() const;
  bool RequestAsksToClose() const;
  // Tells a client that waits before it sends its body to go on.
  void AnswerExpectContinue();
  // After the answer that ends the connection: closes once the backlog is out.
  void CloseWhenSent();

  CRtHttpParserT<CRtHttpRequestHead, CRtChannelHttpServer> m_ParserRequest;
  CRtMessageBlock* m_pMbPending = nullptr;
  bool m_bOpened = false;
  // A request went to the sink and its answer has not gone out yet.
  bool m_bAnswerOwed = false;
  bool m_bCloseAfterAnswer = false;
  bool m_bPeerShutdown = false;
  bool m_bClosing = false;
  bool m_bContinueSent = false;
};
