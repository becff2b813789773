/*
 * Runs the TCP transport and its acceptor over real loopback sockets. The fixture listens on the
 * network thread, while the test's own thread plays the remote side through LoopbackPeer. The
 * recorder is the sink of the acceptor and of the transports it opens, so accepted connections,
 * bytes and disconnect reasons gather in one object. Calls on a transport go to the network thread
 * through RunOn, and results come back through the recorder's signal. The recorder holds a
 * reference on each accepted transport, which keeps raw pointers usable in a test after the
 * connection has ended.
 */
#include "platform/network/RtTransportTcp.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "MessageBlockText.h"
#include "RuntimeThreads.h"
#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// The period of 251 is prime and so does not divide a power-of-two buffer size: byte 4096 is 4096
// % 251 = 80, not 0. A block of such a size that is lost, repeated or swapped therefore shows up
// as a mismatch.
std::string Pattern(size_t aLength) {
  std::string bytes(aLength, '\0');
  for (size_t i = 0; i < aLength; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// Keeps every accepted transport, opened with the data sink; everything runs on the network thread.
class TransportRecorder : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  // The sink is attached and the reference taken before Notify publishes the pointer, so the test
  // thread cannot see a transport that is not yet held. A failed indication pushes its reason with
  // whatever pointer came along, possibly null, which keeps both vectors the same length.
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aReason == RT_OK && m_bOpen) aTrpt->OpenWithSink(this);
    if (aTrpt) aTrpt->AddReference();
    m_signal.Notify([&] {
      m_reasons.push_back(aReason);
      m_transports.push_back(aTrpt);
    });
  }
  // TCP keeps no message boundaries, so the bytes are joined and the tests compare the running
  // total instead of counting calls.
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_signal.Notify([&] {
      m_received += aData.FlattenChained();
      if (aData.GetChainedLength() == 0) ++m_ends;
    });
  }
  // Runs on the network thread without the signal's lock, so m_onSends and m_partials have to be
  // read there as well, inside RunOn.
  void OnSend(IRtTransport* aTrpt) override {
    ++m_onSends;
    ResendPending(aTrpt);
  }
  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    m_signal.Notify([&] { m_disconnectReason = aReason; });
  }

  // Offers the rest of a chain again, as a sink answered 10013 does.
  void ResendPending(IRtTransport* aTrpt) {
    // The body runs at most once per call: a partial answer returns with the chain kept for the
    // next OnSend, and otherwise the pointer is cleared, which ends the loop.
    while (m_pPending) {
      RtResult rv = aTrpt->SendData(*m_pPending, true, true);
      if (rv == RT_ERROR_PARTIAL_DATA) {
        ++m_partials;
        return;
      }
      m_pPending = nullptr;  // destroyed by the transport
    }
  }

  // Gives back the references taken in OnConnectIndication. Disconnect comes before the release
  // because the release may destroy the transport. It does its own RunOn, so it is called from the
  // test's thread.
  void ReleaseAll(CRtThread* aNetwork) {
    RunOn(aNetwork, [this] {
      for (IRtTransport* transport : m_transports) {
        if (transport) {
          transport->Disconnect(RT_OK);
          transport->ReleaseReference();
        }
      }
      m_transports.clear();
    });
  }

  Signal m_signal;
  // When false, accepted transports are recorded but get no sink, so nothing is delivered to the
  // recorder for them.
  bool m_bOpen = true;
  std::vector<RtResult> m_reasons;
  std::vector<IRtTransport*> m_transports;
  std::string m_received;
  // The value -1 stands for "no disconnect reported"; tests wait for it to change or check that it
  // has not.
  RtResult m_disconnectReason = -1;
  int m_onSends = 0;
  int m_partials = 0;
  int m_ends = 0;  // empty receives: the peer's end of sending
  // The unsent rest of a chain, or null when nothing is waiting. While it is set, the recorder
  // still owns the chain.
  CRtMessageBlock* m_pPending = nullptr;
};

class RtTransportTcpTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    RunOn(m_network, [this] {
      m_acceptor = new CRtAcceptorTcp;
      m_acceptor->AddReference();
      // Port 0 lets the kernel choose a free port, which is then read back from the listening
      // socket. A failed ASSERT here leaves only the lambda, not SetUp.
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", 0)));
      m_port = LoopbackPeer::LocalPort(m_acceptor->GetHandle());
    });
  }
  void TearDown() override {
    // Accepted transports are let go first, while the acceptor is still there, and only then does
    // the listening end.
    m_recorder.ReleaseAll(m_network);
    RunOn(m_network, [this] {
      m_acceptor->StopListen(RT_OK);
      m_acceptor->ReleaseReference();
    });
  }

  // Connects the peer and returns the transport accepted for it. The count is taken before
  // Connect, so the wait sees just the new arrival: with one transport recorded already, it waits
  // for a second. The pointer is borrowed, since the recorder owns the reference, and the caller
  // must not release it.
  IRtTransport* AcceptFrom(LoopbackPeer& aPeer) {
    size_t before = m_recorder.m_transports.size();
    EXPECT_TRUE(aPeer.Connect(m_port));
    EXPECT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_transports.size() > before; }));
    std::lock_guard<std::mutex> lock(m_recorder.m_signal.Mutex());
    return m_recorder.m_transports.back();
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtAcceptorTcp* m_acceptor = nullptr;
  uint16_t m_port = 0;
  TransportRecorder m_recorder;
};
}  // namespace

TEST_F(RtTransportTcpTest, AcceptedConnectionCarriesDataBothWaysAndReportsThePeersClose) {
  LoopbackPeer peer;
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  ASSERT_TRUE(peer.SendAll("hello"));
  EXPECT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_received == "hello"; }));

  RunOn(m_network, [&] {
    CRtMessageBlock data(5, "world", CRtMessageBlock::DONT_DELETE, 5);
    EXPECT_EQ(RT_OK, transport->SendData(data));
    EXPECT_EQ(5u, data.GetChainedLength());  // without the destroy flag the chain stays as it was

    uint32_t type = 0;
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_TRANSPORT_TYPE, &type));
    EXPECT_EQ(1u, type);
    // This address differs from the loopback one the peer really connected from, so reading it
    // back proves that the stored value is reported and not the socket's own.
    CRtInetAddr reported("10.1.2.3", 4444);
    EXPECT_EQ(RT_OK, transport->SetOption(RT_OPT_TRANSPORT_PEER_ADDR, &reported));
    CRtInetAddr peerAddress;
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peerAddress));
    EXPECT_EQ("10.1.2.3", peerAddress.GetIpDisplayName());
    RT_HANDLE other = 5;
    EXPECT_EQ(RT_ERROR_INVALID_ARG, transport->SetOption(RT_OPT_TRANSPORT_HANDLE, &other));
    bool alive = false;
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive));
    EXPECT_TRUE(alive);
    EXPECT_EQ(RT_ERROR_INVALID_ARG, transport->OpenWithSink(nullptr));
  });
  EXPECT_EQ("world", peer.Receive(5));

  peer.Close();
  // Without the shutdown option used in the next test, even an orderly close by the peer reaches
  // the sink as a socket error.
  EXPECT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_disconnectReason != -1; }));
  EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, m_recorder.m_disconnectReason);
  RunOn(m_network, [&] {
    // The socket is gone but the object is not, thanks to the recorder's reference, so a late send
    // is answered with an error code.
    EXPECT_EQ(RT_INVALID_HANDLE, static_cast<CRtTransportTcp*>(transport)->GetHandle());
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, transport->SendData(data));
  });
}

// Asked for, the peer's end of sending arrives once, as an empty receive behind the bytes before
// it, and the connection stays open for writing until the user disconnects.
TEST_F(RtTransportTcpTest, PeersEndOfSendingArrivesAsAnEmptyReceiveWhenAsked) {
  LoopbackPeer peer;
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  bool report = true;
  // Has to be set before the peer shuts down its side; by default the end of the stream would be
  // reported as a disconnect.
  RunOn(m_network, [&] { EXPECT_EQ(RT_OK, transport->SetOption(RT_OPT_TRANSPORT_REPORT_PEER_SHUTDOWN, &report)); });
  ASSERT_TRUE(peer.SendAll("last words"));
  // SHUT_WR ends only the peer's sending direction, so it can still read the reply below.
  ASSERT_EQ(0, ::shutdown(peer.Fd(), SHUT_WR));
  EXPECT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_ends > 0; }));
  RunOn(m_network, [&] {
    CRtMessageBlock data(5, "reply", CRtMessageBlock::DONT_DELETE, 5);
    EXPECT_EQ(RT_OK, transport->SendData(data));
  });
  EXPECT_EQ("reply", peer.Receive(5));
  RunOn(m_network, [&] { transport->Disconnect(RT_OK); });
  // An empty read is the end of the stream, caused by the Disconnect just before.
  EXPECT_EQ("", peer.Receive(1));
  std::lock_guard<std::mutex> lock(m_recorder.m_signal.Mutex());
  EXPECT_EQ("last words", m_recorder.m_received);
  EXPECT_EQ(1, m_recorder.m_ends);  // an ended socket is no longer watched for reading
  // The user's own Disconnect is not reported back to its sink.
  EXPECT_EQ(-1, m_recorder.m_disconnectReason);
}

TEST_F(RtTransportTcpTest, BlockedWriteLeavesExactlyTheRestAndEachPartialAnswerGetsOneOnSend) {
  LoopbackPeer peer;
  // Set before connecting, because the receive buffer bounds the window that TCP offers. With a
  // small window and a payload of 16 MiB, the first send has to stop part of the way.
  int small = 4096;
  ::setsockopt(peer.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  const std::string payload = Pattern(16 * 1024 * 1024);
  RunOn(m_network, [&] {
    m_recorder.m_pPending = NewChain(payload);
    m_recorder.ResendPending(transport);
    ASSERT_EQ(1, m_recorder.m_partials);
    uint32_t rest = m_recorder.m_pPending->GetChainedLength();
    EXPECT_GT(rest, 0u);
    EXPECT_LT(rest, payload.size());
    // What remains must be the exact tail of the payload. If 777,216 of the 16,777,216 bytes were
    // written, the chain has to start at offset 777,216 with 16,000,000 bytes left.
    EXPECT_EQ(payload.substr(payload.size() - rest), m_recorder.m_pPending->FlattenChained());
    CRtMessageBlock more(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_PARTIAL_DATA, transport->SendData(more));  // still blocked: nothing written
    EXPECT_EQ(1u, more.GetChainedLength());
  });
  // Draining the socket here makes it writable again, and each OnSend on the network thread then
  // offers the rest once more.
  EXPECT_EQ(payload, peer.Receive(payload.size()));
  // Queued behind the callback that wrote the last bytes, which may still be running when the peer
  // already has them.
  RunOn(m_network, [&] {
    EXPECT_EQ(nullptr, m_recorder.m_pPending);
    // With two partial retries, the first offer and both retries make 3 partials, answered by 3
    // OnSend calls, the last of which finishes the chain. The refused one-byte block is not
    // counted and earns no OnSend of its own.
    EXPECT_EQ(m_recorder.m_partials, m_recorder.m_onSends);
  });
}

TEST_F(RtTransportTcpTest, LongChainGoesOutInSeveralVectoredWritesOfOneCall) {
  LoopbackPeer peer;
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  std::string expected;
  RunOn(m_network, [&] {
    CRtMessageBlock* chain = nullptr;
    for (int i = 0; i < 1500; ++i) {
      // Starting at 10000 keeps each piece five digits long, 7500 bytes in total, and makes a
      // swapped or missing block visible. The 1500 blocks exceed the 1024 entries that Linux
      // accepts in one vectored write.
      std::string piece = std::to_string(10000 + i);
      expected += piece;
      CRtMessageBlock* block = NewChain(piece);
      if (chain) {
        chain->Append(block);
      } else {
        chain = block;
      }
    }
    EXPECT_EQ(RT_OK, transport->SendData(*chain, true, true));
    CRtMessageBlock empty(0);
    EXPECT_EQ(RT_OK, transport->SendData(empty));
  });
  EXPECT_EQ(expected, peer.Receive(expected.size()));
}

TEST_F(RtTransportTcpTest, WritingToAResetPeerFailsWithoutRaisingSigpipe) {
  m_recorder.m_bOpen = false;  // not registered: the write, not a read, meets the reset
  LoopbackPeer peer;
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  peer.Reset();
  RunOn(m_network, [&] {
    RtResult rv = RT_OK;
    // The first writes may still succeed before the reset has been noticed, so the loop goes on
    // until one fails. An unhandled SIGPIPE would end the whole test process here.
    for (int i = 0; i < 100 && rv == RT_OK; ++i) {
      CRtMessageBlock data(4, "ping", CRtMessageBlock::DONT_DELETE, 4);
      rv = transport->SendData(data);
    }
    EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, rv);
  });
}

TEST_F(RtTransportTcpTest, AcceptorRefusesASecondListenAndABusyPort) {
  RunOn(m_network, [&] {
    EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, m_acceptor->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", 0)));
    auto* busy = new CRtAcceptorTcp;
    busy->AddReference();
    // The fixture's acceptor already holds this port. The failed attempt must leave no handle
    // behind, so that the same object can listen on another port right afterwards.
    EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, busy->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", m_port)));
    EXPECT_EQ(RT_INVALID_HANDLE, busy->GetHandle());
    EXPECT_EQ(RT_OK, busy->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", 0)));
    busy->StopListen(RT_OK);
    busy->ReleaseReference();
  });
}

TEST_F(RtTransportTcpTest, BindingToItsOwnThreadOnlyCountsTheLoadAndClosingGivesItBack) {
  LoopbackPeer peer;
  IRtTransport* transport = AcceptFrom(peer);
  ASSERT_NE(nullptr, transport);
  RunOn(m_network, [&] {
    CRtThreadInfo* info = CRtNetworkThreadManager::Instance()->GetThreadInfo(m_network->GetThreadId());
    ASSERT_NE(nullptr, info);
    // Taken after the accept, so only the binding shows in the difference: a load of 2 becomes 3,
    // stays 3 on the repeated bind and returns to 2 on Disconnect.
    int64_t before = info->GetLoad();
    CRtBindThreadInfo bind(m_network, 3);
    EXPECT_EQ(RT_OK, transport->SetOption(RT_OPT_BIND_THREAD, &bind));
    EXPECT_EQ(before + 1, info->GetLoad());
    // A repeated bind still answers RT_OK but trips one assertion, which is why the counter is
    // compared with its earlier value.
    uint64_t asserts = RtGetAssertFailedCount();
    EXPECT_EQ(RT_OK, transport->SetOption(RT_OPT_BIND_THREAD, &bind));  // already counted here
    EXPECT_EQ(asserts + 1, RtGetAssertFailedCount());
    EXPECT_EQ(before + 1, info->GetLoad());
    RT_THREAD_ID bound{};
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_BIND_THREAD, &bound));
    EXPECT_TRUE(pthread_equal(m_network->GetThreadId(), bound));
    transport->Disconnect(RT_OK);
    EXPECT_EQ(before, info->GetLoad());
  });
}
