#pragma once

#include <cstdint>
#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"

// A loopback conference server's listening half: reliable TCP and reliable UDP on one port of
// 127.0.0.1, each accepted transport handed to the sink as a connection. Used on one network thread.
class ConferenceListener : public IRtAcceptorConnectorSink {
 public:
  explicit ConferenceListener(IConnProviderSink* sink) : m_sink(sink) {}
  ~ConferenceListener() override;

  // Listens on the port, or on a free one when it is 0; returns 0 or the acceptors' failure.
  RtResult Start(uint16_t port);
  void Stop();
  uint16_t GetPort() const { return m_port; }
  // The server's own addresses, one per protocol, as servers announce them.
  std::vector<ServerAddr> Addresses() const;

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

 private:
  RtResult Listen(uint16_t port);

  IConnProviderSink* m_sink;
  std::vector<CRtAutoPtr<IRtAcceptor>> m_acceptors;
  uint16_t m_port = 0;
};
