#pragma once
// What the HTTP client and server channels share: the two heads, the transport and its
// callbacks, the hand-over of received data to the channel's parser, the send path with its
// backlog, and the options both answer.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelInterface.h"
#include "platform/network/RtHttpRequestHead.h"
#include "platform/network/RtHttpResponseHead.h"

class CRtThread;

class CRtChannelHttpBase : public IRtTransportSink {
 public:
  // aTransportId is the channel as its sink knows it.
  explicit CRtChannelHttpBase(IRtTransport* aTransportId);
  ~CRtChannelHttpBase() override;

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;

  // The parser completed a message; the parser is reset before the next received data.
  virtual void OnParseFinished() { m_bResetParser = true; }
  // 0 when a message was completed and handled, 10013 for more data, else the reason to close.
  virtual RtResult ParserHttpProtocol_t(CRtMessageBlock& aData) = 0;
  virtual RtResult Disconnect_i(RtResult aReason);

 protected:
  // Hands one chain to the transport or to the backlog, however long the backlog is: the channel
  // bounds what it takes before it sends. 0, or the transport's failure (10002 without one).
  RtResult SendWhole_i(CRtMessageBlock& aData);
  // Where the send path puts a message with its head; SendWhole_i here.
  virtual RtResult HandOver(CRtMessageBlock& aData);
  // The send path of a message: the outgoing head in front of the data. aStreams: the head goes
  // once and the body follows in later sends, which the channel hands over itself.
  RtResult SendWithHead(CRtMessageBlock& aData, bool aStreams, const char* aChannelName);
  RtResult SetContentLength(CRtHttpHeaderArray& aHead, CRtMessageBlock& aData, bool aStreams);
  // Gives the backlog to the transport again, once the transport says it takes more.
  void DrainBacklog(IRtTransport* aTrptId);
  // Whether a sink refused for the bound may send again; the backlog is under its bound here.
  virtual bool HasRoomToSend() const;
  // A sink that was refused for the bound hears OnSend once there is room.
  void TellSinkOfRoom();
  RtResult SetOption(uint32_t aCommand, void* aArg);
  RtResult GetOption(uint32_t aCommand, void* aArg);

  // The head this channel writes, and its text.
  virtual CRtHttpHeaderArray& OutgoingHead() = 0;
  virtual CRtString FlattenOutgoingHead() = 0;
  // The bytes after a message are parsed as the next message; a channel whose connection now
  // carries another protocol passes them on as they are.
  virtual bool ParsesPipelinedMessages() const { return true; }
  // An empty message of this channel says Content-Length: 0 (a response), or nothing (a request).
  virtual bool AnnouncesEmptyBody() const { return false; }
  // A message whose kind has no body (a response to HEAD) sends its head alone.
  virtual bool SendsBody() const { return true; }
  // Tells the sink that the channel closed, after closing it.
  void CloseAndReport(RtResult aReason);
  // The bytes of the read being handled that follow the message just parsed, taken from it so
  // that the channel does not pass them on: for whoever takes the connection away.
  CRtString TakeUnparsed();

  CRtHttpRequestHead m_RequestHeader;
  CRtHttpResponseHead m_ResponseHeader;
  IRtTransport* m_pTransportId;
  IRtTransportSink* m_pSink = nullptr;
  CRtAutoPtr<IRtTransport> m_pTransport;
  CRtMessageBlock* m_pMbSendBuf = nullptr;
  int32_t m_dwMaxBufLen = 0x100000;
  bool m_bNoContentLength = false;
  CRtThread* m_pThreadUser = nullptr;
  // Option 313: the head of the next message goes once, and its body follows in later sends.
  bool m_bHeadOnce = false;
  bool m_bResetParser = false;
  // A send was refused for the bound: the sink is owed an OnSend.
  bool m_bSendBlocked = false;

 private:
  void HandleReceived(CRtMessageBlock& aData);

  // The chain OnReceive is handling, while it does.
  CRtMessageBlock* m_pReceiving = nullptr;
};
