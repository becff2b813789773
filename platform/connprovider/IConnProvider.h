#pragma once

#include <vector>

#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"
#include "platform/serverpdu/ServerAddr.h"

class CRtInetAddr;
class CRtTimeValue;
class IConnection;

// The outcome of a connect (or an accepted connection): 0 and the connection, or the failure
// with no connection.
class IConnProviderSink {
 public:
  virtual void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr* peer) = 0;
  virtual ~IConnProviderSink() = default;
};

// The session layer's gate to the network: makes and accepts reliable connections to servers.
class IConnProvider {
 public:
  virtual RtResult StartServer(const ServerAddr& addr, IConnProviderSink* sink) = 0;
  virtual RtResult StartListen(const ServerAddr& addr) = 0;
  virtual RtResult StopListen(RtResult reason) = 0;
  // Races the addresses (one more each second when aSync is 0, all at once otherwise); the first
  // that connects is reported. Each attempt is bounded by the time-out (null: the default).
  virtual RtResult Connect(IConnProviderSink* pSink, const std::vector<ServerAddr>& aAddresses,
                           CRtTimeValue* aTimeout, int aSync) = 0;
  virtual RtResult Connect(IConnProviderSink* pSink, const ServerAddr& aAddresses, CRtTimeValue* aTimeout,
                           int aSync) = 0;
  virtual RtResult CancelConnect(IConnProviderSink* pSink, const char* address) = 0;
  virtual RtResult SetSock5Proxy(const CRtString& proxy, int type, const CRtString& user,
                                 const CRtString& password) = 0;
  virtual ~IConnProvider() = default;
};
