#pragma once
// A transport is one open conversation with one peer; its sink hears what arrived, when it can
// send again and when it ended. The same interfaces are implemented at every level, so levels stack.

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

class CRtMessageBlock;
class IRtTransport;

// Option codes of SetOption and GetOption; the value type is given beside each.
enum : uint32_t {
  RT_OPT_TRANSPORT_FIO_NREAD = 101,          // uint32_t
  RT_OPT_TRANSPORT_HANDLE = 103,             // RT_HANDLE; setting -1 lets go of the socket unclosed
  RT_OPT_TRANSPORT_LOCAL_ADDR = 104,         // CRtInetAddr
  RT_OPT_TRANSPORT_PEER_ADDR = 105,          // CRtInetAddr
  RT_OPT_TRANSPORT_IS_ALIVE = 106,           // bool
  RT_OPT_TRANSPORT_TYPE = 107,               // uint32_t connection type
  RT_OPT_TRANSPORT_KEEPALIVE = 108,          // uint32_t
  RT_OPT_TRANSPORT_RECV_BUFFER_SIZE = 109,   // int32_t
  RT_OPT_TRANSPORT_SEND_BUFFER_SIZE = 110,   // int32_t
  RT_OPT_LOWER_TRANSPORT = 112,              // IRtTransport*
  RT_OPT_TRANSPORT_TOS = 113,                // int32_t
  RT_OPT_TRANSPORT_NODELAY = 117,            // int32_t
  RT_OPT_TRANSPORT_IGNORED = 118,            // any, accepted without effect
  RT_OPT_TRANSPORT_RECV_RATE = 140,          // uint32_t bytes per second
  RT_OPT_TRANSPORT_SEND_RATE = 141,          // uint32_t bytes per second
  RT_OPT_BIND_THREAD = 143,                  // set: CRtBindThreadInfo*; get: RT_THREAD_ID
  RT_OPT_IDLE_TIMEOUT = 145,                 // uint16_t seconds
  RT_OPT_TRANSPORT_VOIP_SOCKET = 147,        // any
  // bool, TCP: the peer's end of sending arrives as an OnReceive of an empty chain, not as a close;
  // writing goes on until the user disconnects.
  RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN = 148,
};

// Connection types and the bits the core tests.
enum : uint32_t {
  RT_CONNECTION_TYPE_TCP = 0x1,
  RT_CONNECTION_TYPE_UDP = 0x2,
  RT_CONNECTION_TYPE_RUDP = 0x120002,
  RT_CONNECTION_TYPE_RLBTCP = 0x60001,
  RT_CONNECTION_TYPE_PROXY_TCP = 0x8000,
  RT_CONNECTION_TYPE_DETECTION = 0x8001,
};

class IRtTransportSink {
 public:
  // The chain is valid only during the call; a sink that keeps data duplicates it.
  virtual void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) = 0;
  // The transport can take data again after a send answered RT_ERROR_PARTIAL_DATA.
  virtual void OnSend(IRtTransport* aTrptId) = 0;
  // The transport ended on its own; it has forgotten the sink, no callback follows.
  virtual void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) = 0;
  virtual ~IRtTransportSink() = default;
};

class IRtTransport : public IRtReferenceControl {
 public:
  virtual RtResult OpenWithSink(IRtTransportSink* aSink) = 0;
  virtual IRtTransportSink* GetSink() = 0;
  // 0: all taken (destroyed when aDestroy); 10013: the chain holds what was not taken and stays
  // the caller's; anything else: the chain stays the caller's.
  virtual RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                            bool aAck = true) = 0;
  // The send of the reliable-UDP connection; everyone else sends plainly with acknowledgement.
  virtual RtResult SendData(CRtMessageBlock& aData, int aReliability, int aTimeLimit, bool aFlag, bool aDestroy,
                            int aPriority, int aChannel) {
    (void)aReliability;
    (void)aTimeLimit;
    (void)aChannel;
    return SendData(aData, aFlag, aDestroy, aPriority, true);
  }
  virtual RtResult SetOption(uint32_t aCommand, void* aArg) = 0;
  virtual RtResult GetOption(uint32_t aCommand, void* aArg) = 0;
  // Ends the transport from the user's side; no callback follows.
  virtual RtResult Disconnect(RtResult aReason) = 0;
};
