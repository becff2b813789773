#pragma once
// One accepted HTTP connection: reads the requests one after the other (pipelined ones too) and
// writes the responses its user composes, in the order of the requests: each request keeps its
// own record until its answer is out, and its answer is framed by it alone. What the user reads
// and sets belongs to the request being handed over, or else to the earliest one still to be
// answered; each answer starts from 200 "OK" without fields.
//
// A head sent once (option 313) opens a stream for the request it answers: until the option is
// set again, what is sent outside another request's hand-over is that answer's body, in that
// request's turn.
//
// A request the user leaves unanswered because the channel has no sink gets a 501, so no client
// waits in silence. A request the channel refuses (malformed, its body's end in doubt, its Host
// missing, repeated or invalid, or larger than the channel reads) is answered with its status
// after every answer owed before it, and ends the connection; the sink hears OnDisconnect
// (10001). The connection closes after the answer to a request that asked for it (Connection:
// close, HTTP/1.0 without keep-alive) or that came from a client that then finished sending; the
// sink hears OnDisconnect (0). While answers wait to go out beyond the send backlog's bound, no
// further request is read; a head that does not end within its bound, or a kept connection idle
// past its bound, is closed; a body that does not end within its bound is answered 408 and ends
// the connection (20006).

#include <cstdint>

#include "platform/network/RtChannelHttpBase.h"
#include "platform/network/RtHttpParserT.h"
#include "platform/network/RtHttpServerRequestQueue.h"
#include "platform/network/RtHttpServerWaitTimer.h"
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
  // where a response has no body by its kind) and the data. It is never refused for a full
  // backlog: it waits there, whole. The body of an open stream is refused (10013) while the
  // answers waiting to go out reach the backlog's bound; OnSend tells when to go on.
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  RtResult Disconnect(RtResult aReason) override;

  // 10008 for a name, value or status text with a control character (a tab may stand in a value
  // or a text).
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
  RtResult Disconnect_i(RtResult aReason) override;
  // An empty chain is the client's end of sending.
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;

 protected:
  ~CRtChannelHttpServer() override;

  CRtHttpHeaderArray& OutgoingHead() override { return m_pAnswering->Answer(); }
  CRtString FlattenOutgoingHead() override { return m_pAnswering->Answer().Flatten(); }
  bool ParsesPipelinedMessages() const override { return true; }
  bool AnnouncesEmptyBody() const override { return m_pAnswering->AnnouncesEmptyBody(); }
  bool SendsBody() const override { return !m_pAnswering->IsHead(); }
  RtResult HandOver(CRtMessageBlock& aData) override;
  bool HasRoomToSend() const override { return !AnswersPileUp(); }

 private:
  using Wait = CRtHttpServerWaitTimer::Wait;

  // Body bytes of the open stream, in its request's turn.
  RtResult SendContinuation(CRtMessageBlock& aData);
  // The stream's answer is complete.
  void EndStream();
  // The request just parsed goes to the user (or gets 501 when there is none).
  RtResult DeliverRequest();
  // Answers a refused request by itself, after every answer owed before it, and reads nothing
  // after it; the connection then closes, and the sink hears aCloseReason.
  RtResult RefuseRequest(int32_t aStatus, RtResult aCloseReason);
  bool RequestAsksToClose() const;
  // The client waits to be told to go on before it sends the body of the request being read.
  bool WaitsForContinue() const;
  // The head of the request being read is complete, and the client may be sending its body.
  bool AwaitsBody() const;
  // Tells a client that waits before it sends its body to go on.
  void AnswerExpectContinue();

  // After an answer was given: what may go out goes, and the connection moves on.
  void OnAnswerGiven();
  // Sends the held answers whose turn has come; ends the connection after one that closes it.
  void SendAnswersInOrder();
  // After the answer that ends the connection: closes once every byte is out, with m_closeReason.
  void CloseWhenSent();
  bool HasBytesToPutOut();
  // The client finished sending and everything it asked for is answered.
  void FinishIfClientDone();

  // Answers wait to go out beyond the backlog's bound: no further request is read meanwhile.
  bool AnswersPileUp() const;
  // Keeps received bytes unread until the answers have gone out; fails past a bound.
  RtResult KeepUnread(CRtMessageBlock& aData);
  // Reads the requests kept unread, once the answers no longer pile up.
  void ReadKeptRequests();

  Wait WhatTheClientIsAwaited() const;
  static Wait WaitBoundBy(uint32_t aOption);
  void WatchTheClient();
  void OnWaitedTooLong(Wait aWait);

  CRtHttpParserT<CRtHttpRequestHead, CRtChannelHttpServer> m_ParserRequest;
  CRtMessageBlock* m_pMbPending = nullptr;
  bool m_bOpened = false;
  CRtHttpServerRequestQueue m_Requests;
  // The request whose answer the send path is writing.
  CRtHttpServerRequestQueue::Request m_pAnswering;
  // The request whose answer's head went once: its body follows in later sends until the option
  // that asked for it is set again.
  CRtHttpServerRequestQueue::Request m_pStreaming;
  // A request that ends the connection has been read: nothing after it is.
  bool m_bReadingEnded = false;
  bool m_bPeerShutdown = false;
  bool m_bClosing = false;
  // What the sink hears when the connection ends after an answer: a refused request's failure.
  RtResult m_closeReason = RT_OK;
  bool m_bContinueSent = false;
  bool m_bServedOne = false;
  // Received bytes not yet read as requests, and whether they or the transport's are being read.
  CRtString m_strUnread;
  bool m_bReading = false;
  CRtHttpServerWaitTimer m_WaitTimer;
};
