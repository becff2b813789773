#pragma once
// What the session layer's tests share: free loopback ports, a recording connection user and the
// network thread that provider and connections run on.

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/tests/LoopbackPeer.h"

// A loopback port of the kind (SOCK_STREAM, SOCK_DGRAM) that the system had free a moment ago.
inline uint16_t FreeLoopbackPort(int aKind) {
  const int probe = ::socket(AF_INET, aKind | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackPeer::Loopback(0);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const uint16_t port = LoopbackPeer::LocalPort(probe);
  ::close(probe);
  return port;
}


// Records what a provider and its connections report; the network thread writes, the test waits.
class RecordingConnUser : public IConnProviderSink, public IConnectionSink {
 public:
  void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr*) override {
    if (conn) conn->SetSink(this);
    m_signal.Notify([&] {
      m_results.push_back(aResult);
      if (conn) m_connections.emplace_back(conn);
    });
  }
  void OnReceive(CRtMessageBlock& data, IConnection*) override {
    m_signal.Notify([&] { m_messages.push_back(data.FlattenChained()); });
  }
  void OnDisconnect(RtResult reason, IConnection*) override {
    m_signal.Notify([&] { m_disconnects.push_back(reason); });
  }
  void OnSend(IConnection*) override {}

  // Waits until the predicate over this user holds.
  bool Wait(const std::function<bool(RecordingConnUser&)>& aCondition) {
    return m_signal.WaitFor([&] { return aCondition(*this); });
  }
  // Called on the network thread.
  void ReleaseAll() {
    for (auto& connection : m_connections) connection->Disconnect(RT_OK);
    m_connections.clear();
  }

  Signal m_signal;
  std::vector<RtResult> m_results;
  std::vector<CRtAutoPtr<IConnection>> m_connections;
  std::vector<std::string> m_messages;
  std::vector<RtResult> m_disconnects;
};

inline RtResult SendText(IConnection* aConnection, const std::string& aText) {
  CRtMessageBlock block(uint32_t(aText.size()), aText.data(), CRtMessageBlock::DONT_DELETE, uint32_t(aText.size()));
  return aConnection->SendData(block);
}

// Reliable-UDP connections the flow control of the network thread still holds; it lets a closed one
// go on its next tick, so a test ends once this is 0. Call on that thread.
inline uint32_t RudpConnectionsHeld(CRtThread* aNetwork) {
  CRtMemoryPoolT<RtRudpPacket>* pool = nullptr;
  CRtRudpFlowControl* flowControl = nullptr;
  CRtNetworkThreadManager::Instance()->GetRudpResources(aNetwork->GetThreadId(), pool, flowControl);
  return flowControl ? flowControl->GetConnCount() : 0;
}
