#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"

class CSmpnPduBase;

class IServerPortSink {
 public:
  virtual ~IServerPortSink() = default;
  virtual void OnServerData(CSmpnPduBase* pdu) = 0;
  virtual void OnServerDisconnect(int reason, bool isData) = 0;
  virtual void OnServerSend(bool isData) = 0;
  virtual void OnServerConnected(bool isData) = 0;
};

// A session node's link to its session server: a command transport (channel 0), then a data
// transport (channel 1), both connected through the connection provider. The sink may delete the
// port from inside any of its callbacks, so the port touches nothing of itself after calling it.
class CServerPort : public IConnProviderSink, public IConnectionSink {
 public:
  enum : uint32_t { OPTION_UPLOAD_LIMIT = 3, OPTION_DOWNLOAD_LIMIT = 4 };

  explicit CServerPort(IServerPortSink* sink);
  ~CServerPort() override;

  // Connects the next transport (the command transport first) to the addresses. A connect that
  // cannot start is returned; the outcome of one that started comes as OnServerConnected or,
  // on failure, OnServerDisconnect.
  RtResult Connect(const std::vector<ServerAddr>& addresses);
  RtResult Disconnect(int reason);
  // Encodes the PDU and sends it on channel 0 or 1.
  RtResult SendPdu(CSmpnPduBase& pdu, int channel);
  // OPTION_UPLOAD_LIMIT in kilobits per second, OPTION_DOWNLOAD_LIMIT in bytes per second.
  RtResult SetOption(uint32_t type, uint32_t* arg);

  bool HasDataTransport() const { return data_transport_.Get() != nullptr; }
  uint32_t GetPendingUploadLimit() const { return m_pendingUploadLimit; }

  void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr* peer) override;
  void OnReceive(CRtMessageBlock& data, IConnection* conn) override;
  void OnDisconnect(RtResult reason, IConnection* conn) override;
  void OnSend(IConnection* conn) override;

  // Bytes per second of an upload limit in kilobits per second, held to what 32 bits can carry.
  static uint32_t UploadLimitBytes(uint32_t kilobits);

 private:
  void ConfigureDataTransport();

  CRtAutoPtr<IConnection> m_command_transport;
  CRtAutoPtr<IConnection> data_transport_;
  IServerPortSink* m_sink;
  uint32_t m_pendingUploadLimit = 0;
  bool m_connecting = false;
  // Cleared by the destructor, so that a callback can tell the sink deleted the port.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Set when the data exchange was initialised in mode 0: data transports then get a small socket
// send buffer and round-trip probes.
void SetSmallDataSendBuffer(bool on);
