#pragma once
// Channels are transports that speak HTTP over a lower transport of their own: a client channel
// is opened asynchronously and hears when its connection stands; a server channel is made by an
// acceptor for each accepted connection.

#include "platform/network/RtString.h"
#include "platform/network/RtTransportInterface.h"

class CRtHttpUrl;
class CRtInetAddr;
class IRtChannel;

// Options of the HTTP channels (SetOption, GetOption).
enum : uint32_t {
  RT_OPT_HTTP_NO_CONTENT_LENGTH = 311,      // bool: sends write no Content-Length
  RT_OPT_HTTP_IGNORE_CONTENT_LENGTH = 312,  // bool: a message ends with its head
  RT_OPT_HTTP_HEAD_ONCE = 313,              // bool: only the next send writes a head
  RT_OPT_HTTP_MAX_CONTENT_LENGTH = 314,     // int32_t
};

// Options of the HTTP server channel besides those, in seconds (uint16_t, 0 for none): the bound
// within which a request head must end (60 by default), and the one within which its body must end
// once the client may send it (60 by default). RT_OPT_IDLE_TIMEOUT bounds a kept connection's idle
// time (75 by default).
enum : uint32_t { RT_OPT_HTTP_HEAD_TIMEOUT = 315, RT_OPT_HTTP_BODY_TIMEOUT = 316 };

// Option of the HTTP client channel: the bound, in seconds (uint16_t, 0 for none), within which
// an answer must be complete once it is awaited; 60 unless set.
enum : uint32_t { RT_OPT_HTTP_ANSWER_TIMEOUT = 318 };

// Connection types a channel reports for option 107.
enum : uint32_t { CTYPE_HTTP = 48, CTYPE_HTTPS = 192 };

class IRtChannelSink : public IRtTransportSink {
 public:
  // The lower connection stands (0) or could not be made; then OnReceive, OnSend, OnDisconnect.
  virtual void OnConnect(RtResult aReason, IRtChannel* aChannelId) = 0;
};

class IRtChannel : public IRtTransport {
 public:
  // 0 when the connection attempt started; the sink then hears OnConnect.
  virtual RtResult AsyncOpen(IRtChannelSink* aSink) = 0;
  // The URL with one reference taken; 10002 when there is none.
  virtual RtResult GetUrl(CRtHttpUrl*& aUrl) = 0;
};

class IRtChannelHttpClient : public IRtChannel {
 public:
  // 10011 for an empty name.
  virtual RtResult SetRequestHeader(const CRtString& aName, const CRtString& aValue) = 0;
  // One of the ten built-in methods by name, case ignored; 10011 for any other.
  virtual RtResult SetRequestMethod(const CRtString& aMethod) = 0;
  // Replaces the request target; 10011 for an empty one.
  virtual RtResult SetPath(const CRtString& aPath) = 0;
  // 10001 when no method is set.
  virtual RtResult GetRequestMethod(CRtString& aMethod) = 0;
  // The request target as it goes out in the request line.
  virtual RtResult GetRequestTarget(CRtString& aTarget) = 0;
  // The status of the last response head; 10001 and -1 while none has arrived.
  virtual RtResult GetResponseStatus(int& aStatus) = 0;
  // 10011 for an empty name, 10001 when the last response has no such field.
  virtual RtResult GetResponseHeader(const CRtString& aName, CRtString& aValue) = 0;
};

class IRtChannelHttpServer : public IRtTransport {
 public:
  virtual RtResult SetResponseHeader(const CRtString& aName, const CRtString& aValue) = 0;
  virtual RtResult SetResponseStatus(int32_t aStatus, const CRtString& aText) = 0;
  virtual RtResult GetRequestMethod(CRtString& aMethod) = 0;
  virtual RtResult GetRequestHeader(const CRtString& aName, CRtString& aValue) = 0;
  virtual RtResult GetRequestPath(CRtString& aPath) = 0;
  // One uploaded file of a multipart/form-data body: the part of the form field aName.
  virtual RtResult GetUploadFileInfo(CRtMessageBlock& aData, const CRtString& aName, CRtString& aFileName,
                                     CRtString& aContent) = 0;
  // The accepted connection; no reference is taken.
  virtual IRtTransport* GetTransport() = 0;
  // Collects a response body for SendResponse.
  virtual RtResult AppendResponseData(CRtMessageBlock& aData) = 0;
  virtual RtResult SendResponse() = 0;
};

class IRtChannelServerSink {
 public:
  // A new server channel; the sink keeps it by taking a reference and opening it.
  virtual void OnServerCreation(IRtChannelHttpServer* aServer) = 0;
  virtual ~IRtChannelServerSink() = default;
};

class IRtChannelServerAcceptor : public IRtReferenceControl {
 public:
  virtual RtResult StartListen(IRtChannelServerSink* aSink, const CRtInetAddr& aAddr) = 0;
  virtual RtResult StopListen(RtResult aReason) = 0;
};
