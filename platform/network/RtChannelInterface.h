#pragma once
// Channels are transports that speak a protocol over a lower transport of their own: the user
// opens them asynchronously and hears when the lower connection stands.

#include "platform/network/RtString.h"
#include "platform/network/RtTransportInterface.h"

class IRtChannel;

class IRtChannelSink : public IRtTransportSink {
 public:
  // The lower connection stands (0) or could not be made; then OnReceive, OnSend, OnDisconnect.
  virtual void OnConnect(RtResult aReason, IRtChannel* aChannelId) = 0;
};

class IRtChannel : public IRtTransport {
 public:
  // 0 when the connection attempt started; the sink then hears OnConnect.
  virtual RtResult AsyncOpen(IRtChannelSink* aSink) = 0;
};

class IRtChannelHttpClient : public IRtChannel {
 public:
  // The method by name, without regard to case; 10011 for a method the channel does not speak.
  virtual RtResult SetRequestMethod(const CRtString& aMethod) = 0;
  // The status of the last response head; 10001 and -1 while none has arrived.
  virtual RtResult GetResponseStatus(int& aStatus) = 0;
};
