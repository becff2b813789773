#pragma once

#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"

class CRtTimeValue;

class CAIOPingSink {
 public:
  virtual ~CAIOPingSink() = default;
  // 0 and the winning connection, or the failure and null.
  virtual void OnPingResult(int aResult, IConnection* conn) = 0;
  // The ping is being destroyed.
  virtual void OnPingDestroy() = 0;
};

// Chooses the access server by racing connections to the list: the first reliable connection
// established wins and stays open for the join.
class CAIOPing : public IConnProviderSink, public CRtReferenceControlT<CRtMutexThread> {
 public:
  explicit CAIOPing(CAIOPingSink* sink);
  ~CAIOPing() override;

  // Each attempt bounded by the time-out. The result of starting the race: 0, or why it could not
  // start (no address that can be connected, a race already running); the sink then hears nothing.
  RtResult StartPing(const std::vector<ServerAddr>& addresses, CRtTimeValue* timeout);

  void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr* peer) override;

 private:
  CAIOPingSink* m_sink;
  CRtAutoPtr<IConnection> conn_;
};
