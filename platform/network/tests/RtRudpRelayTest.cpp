// Reliable UDP end to end over real sockets, through the lossy relay: every byte arrives once
// and in order, in both directions, and what the client flushes as it disconnects still arrives;
// also between an end with the default send settings and one with the classic ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RudpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtAcceptorUdp.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtRudpConnClient.h"
#include "platform/network/RtRudpConnServer.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "testing/LossyRelay.h"

namespace {

using testkit::LossyRelay;

// Sends its messages as fast as the connection takes them, and goes on when told it may.
class Uploader : public RecordingSink {
 public:
  // Sends from m_next on until a message is refused or none is left. The index moves only after
  // RT_OK, so a refused message is the first one tried when OnSend calls again. The test makes the
  // first call once both ends are connected.
  void Pump() {
    while (m_connection && m_next < m_outgoing.size()) {
      const std::string& message = m_outgoing[m_next];
      // The block points into the string and must not free it, so m_outgoing has to stay unchanged
      // while messages are being sent.
      CRtMessageBlock block(static_cast<uint32_t>(message.size()), message.data(), CRtMessageBlock::DONT_DELETE,
                            static_cast<uint32_t>(message.size()));
      if (m_connection->SendData(block) != RT_OK) return;  // refused for now: OnSend follows
      ++m_next;
    }
  }
  void OnSend(IRtTransport* aTrptId) override {
    RecordingSink::OnSend(aTrptId);
    Pump();
  }
  // Accepted means SendData took every message, not that the peer has received them.
  bool AllAccepted() const { return m_next == m_outgoing.size(); }

  std::vector<std::string> m_outgoing;
  size_t m_next = 0;
};

// The tag and index make a lost, repeated or swapped message show up in the joined bytes. Padding
// varies from none at i=0 to 888 characters at i=24, and the result holds aCount+1 messages.
std::vector<std::string> Messages(const std::string& aTag, int aCount) {
  std::vector<std::string> messages;
  for (int i = 0; i < aCount; ++i) messages.push_back(aTag + std::to_string(i) + std::string(size_t(i * 37 % 900), '*'));
  messages.push_back(aTag + std::string(6000, 'S'));  // split into fragments
  return messages;
}

std::string Joined(const std::vector<std::string>& aMessages) {
  std::string all;
  for (const std::string& message : aMessages) all += message;
  return all;
}

struct Path {
  const char* name;
  double loss;
  uint32_t delayMs;
  uint32_t jitterMs;
  bool classicClient = false;
  bool classicServer = false;
};

RtRudpSendSettings SettingsOf(bool aClassic) {
  return aClassic ? RtRudpSendSettings::Classic() : RtRudpSendSettings();
}

class RtRudpRelayTest : public testing::TestWithParam<Path> {};

TEST_P(RtRudpRelayTest, EveryByteArrivesOnceAndInOrderBothWays) {
  LogSandbox box;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  const Path path = GetParam();
  Uploader serverUser, clientUser;
  RudpServerFactory factory(serverUser, SettingsOf(path.classicServer));
  serverUser.m_outgoing = Messages("down", 20);
  clientUser.m_outgoing = Messages("up", 40);

  // A port the system had free a moment ago.
  const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system choose. The number has to be known here because both the listener and
  // the relay's target use it.
  sockaddr_in address = LoopbackPeer::Loopback(0);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const uint16_t serverPort = LoopbackPeer::LocalPort(probe);
  ::close(probe);
  CRtAcceptorUdp* acceptor = nullptr;
  RunOn(network, [&] {
    acceptor = new CRtAcceptorUdp;
    acceptor->AddReference();
    acceptor->SetRudpMode(true);
    ASSERT_EQ(acceptor->StartListen(&factory, CRtInetAddr("127.0.0.1", serverPort)), RT_OK);
  });

  LossyRelay relay(20261214);
  LossyRelay::Impairments impairments;
  impairments.lossRate = path.loss;
  // Ten percent loss also brings five percent duplicates, so arriving exactly once is tested as
  // well as arriving at all.
  impairments.duplicateRate = path.loss / 2;
  impairments.delayMs = path.delayMs;
  impairments.jitterMs = path.jitterMs;
  relay.SetImpairments(impairments);
  // The client connects to this port instead of the server's, which puts the relay between the two
  // ends in both directions.
  const uint16_t relayPort = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", serverPort);
  ASSERT_NE(relayPort, 0);

  CRtConnectorWrapper* connector = nullptr;
  CRtRudpConnClient* client = nullptr;
  RunOn(network, [&] {
    connector = new CRtConnectorWrapper;
    connector->AddReference();
    ASSERT_EQ(connector->Init(RT_CONNECTION_TYPE_UDP), RT_OK);
    client = new CRtRudpConnClient;
    client->SetSendSettings(SettingsOf(path.classicClient));
    client->AddReference();  // the test asks it whether it has closed after its user let go
    client->SetConnector(&clientUser, connector);
    connector->AsycConnect(client, CRtInetAddr("127.0.0.1", relayPort));
  });
  // The sinks and connections are used on the network thread, so the check runs there too. RunOn
  // has to finish the task before it returns, as result is read straight afterwards.
  auto onNetwork = [&](const std::function<bool()>& aCheck) {
    bool result = false;
    RunOn(network, [&] { result = aCheck(); });
    return result;
  };
  ASSERT_TRUE(WaitUntil([&] {
    return onNetwork([&] { return !clientUser.m_reasons.empty() && !serverUser.m_reasons.empty(); });
  }));
  ASSERT_EQ(clientUser.m_reasons, std::vector<RtResult>{RT_OK});
  RunOn(network, [&] {
    serverUser.Pump();
    clientUser.Pump();
  });

  const std::string up = Joined(clientUser.m_outgoing), down = Joined(serverUser.m_outgoing);
  // Waits for everything sent down to arrive, but only for the upload to be accepted, so the
  // client may still have data to flush when it disconnects. With >= a surplus byte ends the wait
  // and then fails the exact comparison below, instead of running into a timeout.
  ASSERT_TRUE(WaitUntil([&] {
    return onNetwork([&] { return clientUser.m_bytes.size() >= down.size() && clientUser.AllAccepted(); });
  }));
  // Whatever the client still owes goes out after it has let go.
  RunOn(network, [&] {
    clientUser.m_connection->Disconnect(RT_OK);
    clientUser.Drop();
  });
  ASSERT_TRUE(WaitUntil([&] { return onNetwork([&] { return !serverUser.m_disconnects.empty(); }); }));
  RunOn(network, [&] {
    EXPECT_EQ(clientUser.m_bytes, down);
    // Equal counts show that message boundaries survive: 21 messages down and 41 up, with each
    // 6000-byte one put back together from its fragments.
    EXPECT_EQ(clientUser.m_messages.size(), serverUser.m_outgoing.size());
    EXPECT_EQ(serverUser.m_bytes, up);
    EXPECT_EQ(serverUser.m_messages.size(), clientUser.m_outgoing.size());
    EXPECT_EQ(serverUser.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_PEER_SHUTDOWN});
  });
  // Shows that the lossy paths really lost something; otherwise they would prove no more than the
  // clean one.
  if (path.loss > 0) {
    EXPECT_GT(relay.GetCounters().dropped, 0u);
  }

  ASSERT_TRUE(WaitUntil([&] { return onNetwork([&] { return client->IsClosed(); }); }));
  // The flow control lets a closed connection go on its next tick; the test ends after that.
  CRtMemoryPoolT<RtRudpPacket>* pool = nullptr;
  CRtRudpFlowControl* flowControl = nullptr;
  // The listener and the client both run on this thread, so its flow control is the one to watch.
  // The pool comes back from the same call and is not needed here.
  RunOn(network, [&] {
    CRtNetworkThreadManager::Instance()->GetRudpResources(network->GetThreadId(), pool, flowControl);
  });
  ASSERT_NE(flowControl, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return onNetwork([&] { return flowControl->GetConnCount() == 0; }); }));
  // Gives back the references taken above, on the thread where they were taken, and only after the
  // flow control's connection count has reached zero.
  RunOn(network, [&] {
    serverUser.Drop();
    acceptor->StopListen(RT_OK);
    acceptor->ReleaseReference();
    connector->ReleaseReference();
    client->ReleaseReference();
  });
  relay.Stop();
  RunDeferredDeletions({network});
}

// The first three paths use the default send settings at both ends, and the last two make one end
// classic at the heaviest loss. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, RtRudpRelayTest,
                         testing::Values(Path{"Clean60ms", 0.0, 30, 0}, Path{"TwoPercent90ms", 0.02, 40, 10},
                                         Path{"TenPercent125ms", 0.10, 50, 12},
                                         Path{"ClassicClientTenPercent125ms", 0.10, 50, 12, true, false},
                                         Path{"ClassicServerTenPercent125ms", 0.10, 50, 12, false, true}),
                         [](const testing::TestParamInfo<Path>& aInfo) { return aInfo.param.name; });

}  // namespace
