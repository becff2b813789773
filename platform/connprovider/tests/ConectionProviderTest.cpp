/*
 * Drives the process-wide connection provider over loopback: refused calls, a full exchange over
 * TCP and reliable UDP, and a connect that fails. Calls to the provider are run on the network
 * thread, and the test thread alternates between checking a condition there and advancing a
 * virtual clock. Since the provider outlives each test, the fixture closes the connections and
 * stops the listener afterwards.
 */
#include "platform/connprovider/ConectionProvider.h"

#include <gtest/gtest.h>

#include "ProviderTestSupport.h"
#include "platform/connprovider/Connection.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"

namespace {
class ConectionProviderTest : public testing::Test {
 protected:
  // Connections are closed first because they point back to m_client and m_server as raw sinks,
  // and these members die with the fixture.
  void TearDown() override {
    RunOn(m_network, [this] {
      m_client.ReleaseAll();
      m_server.ReleaseAll();
      GetConnectionProvider()->StopListen(RT_OK);
    });
    // Closed reliable UDP connections are let go only on a later tick, so the clock has to keep
    // moving here.
    EXPECT_TRUE(Tick([this] { return RudpConnectionsHeld(m_network) == 0; }));
    RunDeferredDeletions({m_network});
  }

  // Lets the network thread run, reliable UDP with its 30 ms ticks, until the condition (read on
  // the network thread, which writes what it reads) holds.
  bool Tick(const std::function<bool()>& aCondition) {
    // Bounds the wait by virtual time: 400 rounds of 30 ms are 12 seconds, after which the
    // condition counts as failed.
    for (int tick = 0; tick < 400; ++tick) {
      bool met = false;
      // The result is read right after this call, so it relies on RunOn returning only once the
      // lambda has run.
      RunOn(m_network, [&] { met = aCondition(); });
      if (met) return true;
      m_clock.Advance(CRtTimeValue(0, 30000));
    }
    return false;
  }

  VirtualClock m_clock;
  CRtThread* m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RecordingConnUser m_client;
  RecordingConnUser m_server;
};

TEST_F(ConectionProviderTest, RefusesConnectsItCannotStart) {
  RunOn(m_network, [this] {
    CConectionProvider* provider = GetConnectionProvider();
    EXPECT_EQ(RT_ERROR_INVALID_ARG, provider->Connect(&m_client, std::vector<ServerAddr>{}, nullptr, 0));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, provider->Connect(nullptr, std::vector<ServerAddr>{{"127.0.0.1", 1, NET_PROTOCOL_TCP}}, nullptr, 0));
    // Port 0 names no server to connect to.
    EXPECT_EQ(RT_ERROR_INVALID_ARG, provider->Connect(&m_client, ServerAddr{"127.0.0.1", 0, NET_PROTOCOL_TCP}, nullptr, 0));
    // No address of a protocol that can be connected: refused now, not a race that never reports.
    EXPECT_EQ(RT_ERROR_INVALID_ARG,
              provider->Connect(&m_client, {{"127.0.0.1", 1, NET_PROTOCOL_HTTP}, {"127.0.0.1", 2, 7}}, nullptr, 0));
    // The refused connects above must leave nothing pending for this sink, so there is nothing to
    // cancel.
    EXPECT_EQ(RT_ERROR_NOT_FOUND, provider->CancelConnect(&m_client, nullptr));
    // StartListen depends on the sink that StartServer registers, and no server has been started
    // here.
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, provider->StartListen({"127.0.0.1", 1, NET_PROTOCOL_TCP}));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, provider->StartServer({"127.0.0.1", 1, NET_PROTOCOL_TCP}, nullptr));
  });
}

// Over both protocols: the listener accepts, the client's connect is reported once, data flows both
// ways, the addresses are kept, and a closed connection refuses sends.
TEST_F(ConectionProviderTest, ConnectsAcceptsAndCarriesDataOverBothProtocols) {
  // Probed with a TCP socket only, though the listener below binds the number for both protocols.
  const uint16_t port = FreeLoopbackPort(SOCK_STREAM);
  RunOn(m_network, [&] {
    ASSERT_EQ(RT_OK, GetConnectionProvider()->StartServer({"127.0.0.1", port, NET_PROTOCOL_ALL}, &m_server));
    EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED,
              GetConnectionProvider()->StartServer({"127.0.0.1", port, NET_PROTOCOL_ALL}, &m_server));
  });
  for (uint8_t protocol : {NET_PROTOCOL_TCP, NET_PROTOCOL_UDP}) {
    SCOPED_TRACE(int(protocol));
    const ServerAddr where{"127.0.0.1", port, protocol};
    RecordingConnUser client;
    RunOn(m_network, [&] {
      // Emptied for each protocol, or the waits below would be met at once by what the TCP round
      // left behind.
      m_server.m_results.clear();
      m_server.m_messages.clear();
      ASSERT_EQ(RT_OK, GetConnectionProvider()->Connect(&client, {where}, nullptr, 0));
      // A sink can have one connect pending at a time, so the second call is refused while the
      // first is still under way.
      EXPECT_EQ(RT_ERROR_FOUND, GetConnectionProvider()->Connect(&client, {where}, nullptr, 0));
    });
    // The two ends finish separately, so both are awaited before either connection is used.
    ASSERT_TRUE(Tick([&] { return !client.m_results.empty() && !m_server.m_results.empty(); }));
    RunOn(m_network, [&] {
      ASSERT_EQ(std::vector<RtResult>{RT_OK}, client.m_results);
      IConnection* connection = client.m_connections.at(0).Get();
      ServerAddr peer;
      EXPECT_EQ(RT_OK, connection->GetOption(IConnection::OPT_PEER_ADDR, &peer));
      EXPECT_EQ(where, peer);
      EXPECT_EQ(RT_OK, SendText(connection, "to server"));
      // The newest accepted connection belongs to this round.
      EXPECT_EQ(RT_OK, SendText(m_server.m_connections.back().Get(), "to client"));
    });
    ASSERT_TRUE(Tick([&] { return !client.m_messages.empty() && !m_server.m_messages.empty(); }));
    RunOn(m_network, [&] {
      EXPECT_EQ(std::vector<std::string>{"to server"}, m_server.m_messages);
      EXPECT_EQ(std::vector<std::string>{"to client"}, client.m_messages);
      // Disconnect clears the server's sink before closing, so only the client's side records a
      // disconnect.
      m_server.ReleaseAll();
    });
    ASSERT_TRUE(Tick([&] { return !client.m_disconnects.empty(); }));
    RunOn(m_network, [&] {
      // The client still holds its reference, so the object is alive and the refusal comes from
      // its closed state.
      EXPECT_EQ(RT_ERROR_INVALID_STATE, SendText(client.m_connections.at(0).Get(), "late"));
      // Released inside the round because client is a local that its connection uses as sink.
      client.ReleaseAll();
    });
  }
}

TEST_F(ConectionProviderTest, UnreachableServerIsReportedWithoutConnection) {
  // The probe socket is closed again, so nothing is expected to listen on this port.
  const uint16_t closed = FreeLoopbackPort(SOCK_STREAM);
  // Two seconds are about 67 ticks, well within the 400 that Tick allows.
  CRtTimeValue timeout(2);
  RunOn(m_network, [&] {
    ASSERT_EQ(RT_OK, GetConnectionProvider()->Connect(&m_client, ServerAddr{"127.0.0.1", closed, NET_PROTOCOL_TCP}, &timeout, 0));
  });
  ASSERT_TRUE(Tick([&] { return !m_client.m_results.empty(); }));
  RunOn(m_network, [&] {
    EXPECT_NE(RT_OK, m_client.m_results.at(0));
    EXPECT_TRUE(m_client.m_connections.empty());
    // The sink may connect again once the outcome was delivered, and cancel that.
    EXPECT_EQ(RT_OK, GetConnectionProvider()->Connect(&m_client, ServerAddr{"127.0.0.1", closed, NET_PROTOCOL_TCP}, &timeout, 0));
    // Cancelling also detaches m_client from the pending connector, so no outcome arrives after
    // the fixture is gone.
    EXPECT_EQ(RT_OK, GetConnectionProvider()->CancelConnect(&m_client, "ignored"));
  });
}
}  // namespace
