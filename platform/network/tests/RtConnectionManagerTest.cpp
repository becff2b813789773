/*
 * Checks how the connection manager sorts type numbers into families, that it refuses types
 * without one, and that its connectors and acceptors really carry a message over reliable TCP and
 * reliable UDP. Manager objects are created, used and released on the network thread, and the test
 * thread waits on the recording users at both ends. A virtual clock drives the timers of reliable
 * UDP, so the test must turn it by hand for data to flow and for a closed client to finish.
 */
#include "platform/network/RtConnectionManager.h"

#include <gtest/gtest.h>

#include <mutex>

#include "LogTestSupport.h"
#include "RlbTcpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtRudpConn.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// A loopback port of the given kind that the system had free a moment ago.
uint16_t FreePort(int aKind) {
  // The kind matters because TCP and UDP ports are counted separately: one that is free for
  // streams may be taken for datagrams.
  const int probe = ::socket(AF_INET, aKind | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackPeer::Loopback(0);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const uint16_t port = LoopbackPeer::LocalPort(probe);
  ::close(probe);
  return port;
}
}  // namespace

TEST(RtConnectionManagerTest, TypesAreClassifiedByTheirBits) {
  // The upper bits decide the level and the lower ones help to choose the family: 0x120002 is
  // reliable UDP, while 0x120001 is at connection level but in neither family. That makes it a fit
  // type for the refusals in the next test.
  struct Case {
    uint32_t type;
    bool connectionLevel, reliableTcp, reliableUdp;
  } cases[] = {
      {0x1E0001, true, true, false}, {0x60001, true, true, false}, {0x120002, true, false, true},
      {0x68000, true, true, false},  {0x1, false, false, false},   {0x120001, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.connectionLevel, CRtConnectionManager::IsConnectionLevel(c.type)) << c.type;
    EXPECT_EQ(c.reliableTcp, CRtConnectionManager::IsReliableTcp(c.type)) << c.type;
    EXPECT_EQ(c.reliableUdp, CRtConnectionManager::IsReliableUdp(c.type)) << c.type;
  }
}

TEST(RtConnectionManagerTest, TypesWithoutAFamilyAreRefused) {
  LogSandbox box;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RunOn(network, [] {
    IRtAcceptor* acceptor = nullptr;
    EXPECT_EQ(RT_ERROR_INVALID_ARG, CRtConnectionManager::Instance()->CreateConnectionServer(0x120001, acceptor));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, CRtConnectionManager::Instance()->CreateConnectionServer(0x8000, acceptor));
    // A refusal leaves the caller's pointer null, so there is nothing to release.
    EXPECT_EQ(nullptr, acceptor);
    IRtConnector* connector = nullptr;
    EXPECT_EQ(RT_ERROR_INVALID_ARG, CRtConnectionManager::Instance()->CreateConnectionClient(0x120001, connector));
    EXPECT_EQ(nullptr, connector);
  });
  RunDeferredDeletions({network});
}

// Both families through the manager's connectors and acceptors, thread proxies included.
TEST(RtConnectionManagerTest, ReliableTcpAndReliableUdpConnectAndCarryMessages) {
  LogSandbox box;
  VirtualClock clock;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  struct Family {
    uint32_t type;
    int socketKind;
  } families[] = {{CRtConnectionManager::CTYPE_RELIABLE_TCP, SOCK_STREAM}, {CRtConnectionManager::CTYPE_RUDP, SOCK_DGRAM}};
  for (const Family& family : families) {
    SCOPED_TRACE(family.type);
    RecordingUser server, client;
    IRtAcceptor* acceptor = nullptr;
    IRtConnector* connector = nullptr;
    // The port is needed before listening starts, because the connector is given the same number.
    const uint16_t port = FreePort(family.socketKind);
    RunOn(network, [&] {
      ASSERT_EQ(RT_OK, CRtConnectionManager::Instance()->CreateConnectionServer(family.type, acceptor));
      // Listening starts in the same task as the connect and ahead of it, so the connect finds a
      // listener.
      ASSERT_EQ(RT_OK, acceptor->StartListen(&server, CRtInetAddr("127.0.0.1", port)));
      ASSERT_EQ(RT_OK, CRtConnectionManager::Instance()->CreateConnectionClient(family.type, connector));
      connector->AsycConnect(&client, CRtInetAddr("127.0.0.1", port));
    });
    ASSERT_TRUE(client.m_signal.WaitFor([&] { return !client.m_connectReasons.empty(); }));
    ASSERT_EQ(std::vector<RtResult>{RT_OK}, client.m_connectReasons);
    // The two ends are told independently, so the client's success does not mean that the server
    // has its transport yet.
    ASSERT_TRUE(server.m_signal.WaitFor([&] { return !server.m_connectReasons.empty(); }));
    RunOn(network, [&] {
      // The type is part of the text, so a message left from the other family's round could not
      // pass for this one.
      CRtMessageBlock* data = NewChain("over " + std::to_string(family.type));
      EXPECT_EQ(RT_OK, client.Transport()->SendData(*data));
      data->DestroyChained();
    });
    // Reliable UDP sends on its 30 ms tick.
    auto received = [&] { return server.m_receivedBytes != 0; };
    // WaitFor with 0 only looks and does not wait. At most 100 ticks of 30 ms pass, which is 3
    // seconds of virtual time; a message that is already there needs none.
    for (int tick = 0; tick < 100 && !server.m_signal.WaitFor(received, 0); ++tick) {
      clock.Advance(CRtTimeValue(0, 30000));
      RunOn(network, [] {});
      RunOn(network, [] {});
    }
    {
      // The network thread may still write to the record, so it is read under the signal's lock.
      std::lock_guard<std::mutex> lock(server.m_signal.Mutex());
      EXPECT_EQ(std::vector<std::string>{"over " + std::to_string(family.type)}, server.m_messages);
    }
    // A closed reliable-UDP client lingers until what it still owes is acknowledged, or until no
    // acknowledgement has come for its dead time; time moves past that, so nothing outlives the test.
    RunOn(network, [&] { client.ReleaseAll(); });
    // Goes on until one second of virtual time past the dead time. The server stays open
    // meanwhile, so it can still acknowledge what the client owes.
    for (int tick = 0; tick * 30000 <= CRtRudpConn::kDeadTimeUs + 1000000; ++tick) {
      clock.Advance(CRtTimeValue(0, 30000));
      RunOn(network, [] {});
    }
    RunOn(network, [&] {
      server.ReleaseAll();
      connector->CancelConnect();
      connector->ReleaseReference();
      acceptor->StopListen(RT_OK);
      acceptor->ReleaseReference();
    });
    // Runs within the round, because the two users are locals of the loop and must not be gone
    // before what may still point to them.
    RunDeferredDeletions({network});
  }
}
