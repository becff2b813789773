/*
 * Drives a connector wrapper directly on the default network thread, covering success, refusal, a
 * failed local bind, name lookup, overlapping connects and repeated Init. Connect starts an
 * attempt and tells whether the sink was called before AsycConnect returned. The tests then wait
 * on their own thread, which leaves the network loop free to deliver the result. The fixture and
 * the tests call the connector and the transport through RunOn, so those calls stay on the network
 * thread.
 */
#include "platform/network/RtConnectorWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTransportInterface.h"

namespace {
class ConnectRecorder : public IRtAcceptorConnectorSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aId) override {
    // Keeps the transport alive after the callback returns; TearDown gives this reference back.
    if (aTrpt) aTrpt->AddReference();
    m_signal.Notify([&] {
      m_reason = aReason;
      m_transport = aTrpt;
      m_id = aId;
      ++m_count;
    });
  }
  // Waits for the count rather than for a good reason, so a failure ends the wait as well.
  bool WaitForResult() {
    return m_signal.WaitFor([this] { return m_count > 0; }, 30);
  }

  Signal m_signal;
  RtResult m_reason = -1;
  IRtTransport* m_transport = nullptr;
  IRtAcceptorConnectorId* m_id = nullptr;
  int m_count = 0;
};

class RtConnectorWrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    RunOn(m_network, [this] {
      m_connector = new CRtConnectorWrapper;
      m_connector->AddReference();
      ASSERT_EQ(RT_OK, m_connector->Init(RT_CONNECTION_TYPE_TCP));
    });
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      // An attempt may still be under way if a test ended early, so it is cancelled before the
      // fixture's reference to the connector goes.
      m_connector->CancelConnect();
      m_connector->ReleaseReference();
      if (m_sink.m_transport) {
        m_sink.m_transport->Disconnect(RT_OK);
        m_sink.m_transport->ReleaseReference();
      }
    });
  }

  // Starts the attempt on the network thread and tells whether the sink heard of it inside the call.
  bool Connect(const CRtInetAddr& aPeer, CRtTimeValue* aTimeout = nullptr, CRtInetAddr* aLocal = nullptr) {
    bool heardInside = false;
    RunOn(m_network, [&] {
      m_connector->AsycConnect(&m_sink, aPeer, aTimeout, aLocal);
      // Read before the network loop can turn again, so a count above zero can only come from a
      // callback made inside AsycConnect.
      heardInside = m_sink.m_count > 0;
    });
    return heardInside;
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtConnectorWrapper* m_connector = nullptr;
  ConnectRecorder m_sink;
};

}  // namespace

TEST_F(RtConnectorWrapperTest, ConnectsToAListeningPeerAndHandsOverTheTransport) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  CRtTimeValue timeout(10);
  EXPECT_FALSE(Connect(CRtInetAddr("127.0.0.1", port), &timeout));
  ASSERT_TRUE(m_sink.WaitForResult());
  EXPECT_EQ(RT_OK, m_sink.m_reason);
  ASSERT_NE(nullptr, m_sink.m_transport);
  // The id given to the sink is the connector itself; the cast compares both as the same base
  // class pointer.
  EXPECT_EQ(static_cast<IRtAcceptorConnectorId*>(m_connector), m_sink.m_id);
  RunOn(m_network, [&] {
    CRtInetAddr peer;
    EXPECT_EQ(RT_OK, m_sink.m_transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer));
    EXPECT_EQ(port, peer.GetPort());
  });
}

TEST_F(RtConnectorWrapperTest, RefusedConnectIsReportedAsAFailure) {
  const ClosedPort closed;
  EXPECT_FALSE(Connect(CRtInetAddr("127.0.0.1", closed.Port())));
  ASSERT_TRUE(m_sink.WaitForResult());
  // A connect that was started and then refused gives the socket error, and no transport comes
  // with it.
  EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, m_sink.m_reason);
  EXPECT_EQ(nullptr, m_sink.m_transport);
}

TEST_F(RtConnectorWrapperTest, ImmediateFailureArrivesAfterTheCallReturned) {
  LoopbackPeer busy;
  uint16_t port = busy.Listen();
  CRtInetAddr local("127.0.0.1", port);  // the bind fails: another socket listens there
  const ClosedPort closed;
  // The peer port is closed too, so if the bind were skipped the reason would be
  // RT_ERROR_NETWORK_SOCKET_ERROR, as in the refusal test. Though the failure is known at once,
  // the sink must hear of it only after the call.
  EXPECT_FALSE(Connect(CRtInetAddr("127.0.0.1", closed.Port()), nullptr, &local));
  ASSERT_TRUE(m_sink.WaitForResult());
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_ERROR, m_sink.m_reason);
}

TEST_F(RtConnectorWrapperTest, HostNameIsResolvedBeforeConnecting) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  EXPECT_FALSE(Connect(CRtInetAddr("localhost", port)));
  ASSERT_TRUE(m_sink.WaitForResult());
  EXPECT_EQ(RT_OK, m_sink.m_reason);
}

TEST_F(RtConnectorWrapperTest, UnknownHostNameIsReportedAsNotResolved) {
  ::setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
  // The .invalid domain is reserved and never resolves. The option set above keeps the resolver to
  // one attempt with a short timeout, so the failure comes soon.
  EXPECT_FALSE(Connect(CRtInetAddr("no-such-host.invalid", 80)));
  ASSERT_TRUE(m_sink.WaitForResult());
  EXPECT_EQ(RT_ERROR_NETWORK_DNS_FAILURE, m_sink.m_reason);
}

TEST_F(RtConnectorWrapperTest, SecondConnectWhileOneIsUnderWayChangesNothing) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  const ClosedPort closed;
  // Both calls share one lambda, so the loop cannot turn between them and the first is still under
  // way at the second. The second aims at a closed port: had it taken over, the reason would be an
  // error.
  RunOn(m_network, [&] {
    m_connector->AsycConnect(&m_sink, CRtInetAddr("127.0.0.1", port));
    m_connector->AsycConnect(&m_sink, CRtInetAddr("127.0.0.1", closed.Port()));
  });
  ASSERT_TRUE(m_sink.WaitForResult());
  EXPECT_EQ(RT_OK, m_sink.m_reason);
  RunOn(m_network, [] {});  // a second result would have been queued by now
  EXPECT_EQ(1, m_sink.m_count);
}

TEST_F(RtConnectorWrapperTest, InitAcceptsOnlyBaseTypesAndOnlyOnce) {
  RunOn(m_network, [&] {
    EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, m_connector->Init(RT_CONNECTION_TYPE_TCP));
    for (uint32_t type : {4u, 8u, 12u}) {
      // Each type gets a fresh connector, because an initialised one answers
      // RT_ERROR_ALREADY_INITIALIZED instead.
      auto* other = new CRtConnectorWrapper;
      other->AddReference();
      EXPECT_EQ(RT_ERROR_INVALID_ARG, other->Init(type)) << type;
      other->ReleaseReference();
    }
  });
}
