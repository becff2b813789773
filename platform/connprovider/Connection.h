/*
 * Declares the reference-counted connection that sits between one transport and one sink: events
 * come up through the transport sink methods, and calls go down through the IConnection ones.
 */
#pragma once

#include <cstdint>

#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/serverpdu/ServerAddr.h"

// An established transport as an IConnection, with its local and peer address kept.
class CConnection : public IRtTransportSink, public IConnection, public CRtReferenceControlT<CRtMutexThread> {
 public:
  explicit CConnection(IRtTransport* transport);
  ~CConnection() override;

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;

  // Forwards the interface's counting to the template's, so holders of an IConnection and of a
  // CConnection share one count.
  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  RtResult SetSink(IConnectionSink* sink) override;
  RtResult SendData(CRtMessageBlock& data, int unused1 = 1, int unused2 = 4, int unused3 = 0,
                    int unused4 = -1) override;
  RtResult Disconnect(RtResult reason) override;
  RtResult GetOption(uint32_t type, void* data) override;
  RtResult SetOption(uint32_t type, void* arg) override;

  uint32_t GetCreationTick() const { return m_creationTick; }

 private:
  bool IsOwnTransport(IRtTransport* transport) const;
  void ReadAddress(uint32_t option, ServerAddr& addr, uint8_t protocol);

  CRtAutoPtr<IRtTransport> transport_;
  // Not owned: the sink must stay alive until Disconnect clears this or the connection is
  // destroyed.
  IConnectionSink* m_sink = nullptr;
  // Starts true because the transport handed in is already established; SendData refuses while it
  // is false.
  bool m_open = true;
  uint32_t m_creationTick;
  ServerAddr m_local;
  ServerAddr m_peer;
};
