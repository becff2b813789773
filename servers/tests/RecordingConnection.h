#pragma once
// A client transport of the session server that records what it is given: what goes out, the
// options set on it, whether it was closed. It can play a full transport.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/connprovider/IConnection.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/smpn/SmpnPduBase.h"
#include "servers/conference/SessionServer.h"

class RecordingConnection : public IConnection, public CRtReferenceControlT<CRtMutexNullSingleThread> {
 public:
  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexNullSingleThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexNullSingleThread>::ReleaseReference(); }
  RtResult SetSink(IConnectionSink*) override { return RT_OK; }
  RtResult SendData(CRtMessageBlock& data, int, int, int, int) override {
    if (m_full) return RT_ERROR_PARTIAL_DATA;
    m_sent.push_back(data.FlattenChained());
    return RT_OK;
  }
  RtResult Disconnect(RtResult) override {
    m_closed = true;
    return RT_OK;
  }
  RtResult GetOption(uint32_t, void*) override { return RT_ERROR_FAILURE; }
  RtResult SetOption(uint32_t type, void* arg) override {
    m_options.emplace_back(type, *static_cast<uint32_t*>(arg));
    return RT_OK;
  }

  std::vector<std::string> m_sent;
  std::vector<std::pair<uint32_t, uint32_t>> m_options;
  bool m_full = false;
  bool m_closed = false;
};

// A session PDU a client sends the server on the transport.
inline void DeliverToServer(SessionServer& server, RecordingConnection* transport, CSmpnPduBase&& pdu) {
  server.OnConnectionReady(RT_OK, transport, nullptr);
  CRtMessageBlock block(pdu.GetLength());
  ASSERT_EQ(RT_OK, pdu.Encode(block));
  server.OnReceive(block, transport);
}
