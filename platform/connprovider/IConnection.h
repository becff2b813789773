#pragma once

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

class CRtMessageBlock;
class IConnection;

// What a connection's user hears.
class IConnectionSink {
 public:
  virtual void OnReceive(CRtMessageBlock& data, IConnection* conn) = 0;
  virtual void OnDisconnect(RtResult reason, IConnection* conn) = 0;
  virtual void OnSend(IConnection* conn) = 0;
  virtual ~IConnectionSink() = default;
};

// One established connection to a server, as the session layer uses it.
class IConnection : public IRtReferenceControl {
 public:
  // Options of GetOption that copy a ServerAddr.
  enum : uint32_t { OPT_PEER_ADDR = 1101, OPT_LOCAL_ADDR = 1102 };

  virtual RtResult SetSink(IConnectionSink* sink) = 0;
  // Sends a copy of the chain (the caller keeps it): 0, 10013 when the transport is full (OnSend
  // follows), 10015 once the connection is closed. The last four arguments are not used.
  virtual RtResult SendData(CRtMessageBlock& data, int unused1 = 1, int unused2 = 4, int unused3 = 0,
                            int unused4 = -1) = 0;
  virtual RtResult Disconnect(RtResult reason) = 0;
  virtual RtResult GetOption(uint32_t type, void* data) = 0;
  virtual RtResult SetOption(uint32_t type, void* arg) = 0;

 protected:
  ~IConnection() override = default;
};
