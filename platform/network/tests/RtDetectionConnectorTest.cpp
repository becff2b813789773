#include "platform/network/RtDetectionConnector.h"

#include <gtest/gtest.h>

#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtThreadManager.h"

namespace {
class ResultRecorder : public IRtAcceptorConnectorSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aTrpt) aTrpt->AddReference();
    m_signal.Notify([&] {
      m_reasons.push_back(aReason);
      m_transport = aTrpt;
    });
  }
  Signal m_signal;
  std::vector<RtResult> m_reasons;
  IRtTransport* m_transport = nullptr;
};

class RtDetectionConnectorTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(m_user));
    m_port = m_server.Listen();
    RunOn(m_user, [this] {
      m_detection = new CRtDetectionConnector;
      m_detection->AddReference();
    });
  }
  void TearDown() override {
    RunOn(m_user, [this] {
      m_detection->CancelConnect();
      m_detection->ReleaseReference();
      if (m_sink.m_transport) {
        m_sink.m_transport->Disconnect(RT_OK);
        m_sink.m_transport->ReleaseReference();
      }
    });
    // The losing connectors' transports are deleted by timers of the network thread, after the
    // detection connector's own deletion has travelled there.
    RunDeferredDeletions({m_user, m_network});
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtThread* m_user = nullptr;
  LoopbackPeer m_server;
  uint16_t m_port = 0;
  CRtDetectionConnector* m_detection = nullptr;
  ResultRecorder m_sink;
};
}  // namespace

TEST_F(RtDetectionConnectorTest, RefusedTargetDoesNotWinAgainstOneThatConnects) {
  const ClosedPort closed;
  RunOn(m_user, [&] {
    EXPECT_EQ(RT_OK, m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", closed.Port())));
    EXPECT_EQ(RT_OK, m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", m_port)));
    m_detection->StartDetectionConnect(&m_sink, nullptr, 0);
  });
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_reasons.empty(); }));
  EXPECT_EQ(RT_OK, m_sink.m_reasons[0]);
  RunOn(m_user, [&] {
    CRtInetAddr peer;
    ASSERT_NE(nullptr, m_sink.m_transport);
    m_sink.m_transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer);
    EXPECT_EQ(m_port, peer.GetPort());
  });
}

TEST_F(RtDetectionConnectorTest, EveryTargetFailingGivesOneResult) {
  const ClosedPort first, second;
  RunOn(m_user, [&] {
    m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", first.Port()));
    m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", second.Port()));
    m_detection->StartDetectionConnect(&m_sink, nullptr, 0);
  });
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_reasons.empty(); }));
  RunOn(m_network, [] {});
  RunOn(m_user, [] {});
  EXPECT_EQ((std::vector<RtResult>{RT_ERROR_NETWORK_SOCKET_ERROR}), m_sink.m_reasons);
}

TEST_F(RtDetectionConnectorTest, SequentialModeStartsTheNextTargetOneSecondLater) {
  VirtualClock clock;
  // A listener whose queue is full leaves new connects unanswered.
  LoopbackPeer silent;
  uint16_t silentPort = silent.Listen(0);
  LoopbackPeer filler1, filler2;
  ASSERT_TRUE(filler1.Connect(silentPort));  // the queue takes this one and is full
  // In case the first is not counted yet; once it is, this one goes unanswered.
  ASSERT_TRUE(filler2.StartConnect(silentPort));
  RunOn(m_user, [&] {
    m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", silentPort));
    m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", m_port));
    m_detection->StartDetectionConnect(&m_sink, nullptr, 1);
  });
  RunOn(m_network, [] {});
  EXPECT_FALSE(m_server.IsReadable(0));  // the second target waits for its second
  EXPECT_TRUE(m_sink.m_reasons.empty());
  clock.Advance(CRtTimeValue(1.0));
  RunOn(m_user, [] {});  // a turn of the user thread's loop fires the due timer
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_reasons.empty(); }));
  EXPECT_EQ(RT_OK, m_sink.m_reasons[0]);
  EXPECT_TRUE(m_server.IsReadable(0));
  // The losing connector's transport is deleted by a timer set in virtual time: it has to run
  // before the clock goes back to real time, where it would not be due before the process ends.
  RunDeferredDeletions({m_user, m_network});
}

TEST_F(RtDetectionConnectorTest, CancelBeforeAnyResultSilencesTheSink) {
  RunOn(m_user, [&] {
    m_detection->AddConnection(RT_CONNECTION_TYPE_TCP, CRtInetAddr("127.0.0.1", m_port));
    m_detection->StartDetectionConnect(&m_sink, nullptr, 0);
    m_detection->CancelConnect();
  });
  RunOn(m_network, [] {});
  RunOn(m_user, [] {});
  EXPECT_TRUE(m_sink.m_reasons.empty());
}

TEST(RtConnectionManager, ProxyThenDirectTypeFallsBackToTheDirectConnection) {
  LogSandbox box;
  VirtualClock clock;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  CRtThread* user = nullptr;
  ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(user));
  LoopbackPeer server;
  uint16_t port = server.Listen();
  ResultRecorder sink;
  IRtConnector* connector = nullptr;
  RunOn(user, [&] {
    EXPECT_EQ(RT_ERROR_INVALID_ARG, CRtConnectionManager::Instance()->CreateConnectionClient(0x120001, connector));
    ASSERT_EQ(RT_OK, CRtConnectionManager::Instance()->CreateConnectionClient(RT_CONNECTION_TYPE_DETECTION, connector));
    connector->AsycConnect(&sink, CRtInetAddr("127.0.0.1", port));
  });
  RunOn(network, [] {});  // the proxy attempt finds no proxy and fails
  clock.Advance(CRtTimeValue(1.0));
  RunOn(network, [] {});
  ASSERT_TRUE(sink.m_signal.WaitFor([&] { return !sink.m_reasons.empty(); }));
  EXPECT_EQ(RT_OK, sink.m_reasons[0]);
  RunOn(user, [&] {
    sink.m_transport->Disconnect(RT_OK);
    sink.m_transport->ReleaseReference();
    connector->ReleaseReference();
  });
  RunOn(network, [] {});
}
