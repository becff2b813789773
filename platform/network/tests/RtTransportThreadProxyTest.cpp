/*
 * Checks the proxy that stands between a transport living on the network thread and a user who may
 * live on another. A fake lower transport replaces the socket, and its send allowance decides when
 * a write is cut short. The tests play both sides: they call the proxy's callbacks on the network
 * thread as the lower transport would, and its send, option and disconnect methods on the user's
 * thread. An empty RunOn waits until the events queued on that thread before it have run. Each
 * test releases its proxy, and TearDown waits until the proxy is really gone.
 */
#include "platform/network/RtTransportThreadProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "MessageBlockText.h"
#include "RuntimeThreads.h"
#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// A lower transport that takes at most `m_room` bytes per send, like a socket buffer.
class FakeLowerTransport : public IRtTransport, public CRtReferenceControlT<CRtMutexThread> {
 public:
  // The interface's reference methods are forwarded to the counter base, which uses a mutex
  // because references are taken and dropped on different threads.
  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  RtResult OpenWithSink(IRtTransportSink* aSink) override {
    m_pSink = aSink;
    return RT_OK;
  }
  IRtTransportSink* GetSink() override { return m_pSink; }
  // Takes as much as m_room allows and uses up that allowance. Reading moves the chain's read
  // position, so after a partial answer the caller holds just the rest: "hello" with room for 3
  // sends "hel" and leaves "lo". The chain is destroyed only when it was taken completely and the
  // caller asked for it.
  RtResult SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool) override {
    uint32_t length = aData.GetChainedLength();
    uint32_t take = length < m_room ? length : m_room;
    std::string bytes(take, '\0');
    aData.Read(bytes.data(), take);
    m_sent += bytes;
    m_room -= take;
    if (take < length) return RT_ERROR_PARTIAL_DATA;
    if (aDestroy) aData.DestroyChained();
    return RT_OK;
  }
  // 77 is a marker no other path of the fake returns, so a test that gets it knows the answer came
  // from here.
  RtResult SetOption(uint32_t aCommand, void*) override { return aCommand == RT_OPT_IDLE_TIMEOUT ? 77 : 0; }
  RtResult GetOption(uint32_t, void*) override { return RT_OK; }
  RtResult Disconnect(RtResult) override {
    m_disconnects++;
    m_disconnectThread = pthread_self();
    return RT_OK;
  }

  IRtTransportSink* m_pSink = nullptr;
  uint32_t m_room = 0;
  std::string m_sent;
  // Atomic because the test's thread polls these while the network thread may be writing them.
  std::atomic<int> m_disconnects{0};
  std::atomic<pthread_t> m_disconnectThread{};
};

// Has no lock of its own: tests read the fields on the thread that delivers the callbacks, or
// after a RunOn on that thread has finished.
class ProxyUserSink : public IRtTransportSink {
 public:
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_received += aData.FlattenChained();
    m_receiveThread = pthread_self();
  }
  void OnSend(IRtTransport*) override { ++m_sends; }
  void OnDisconnect(RtResult aReason, IRtTransport*) override { m_disconnectReason = aReason; }

  std::string m_received;
  pthread_t m_receiveThread{};
  int m_sends = 0;
  RtResult m_disconnectReason = -1;
};

class RtTransportThreadProxyTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(m_user));
    // The test's own reference makes 1 the resting count, so a higher count means that a proxy
    // still holds the transport.
    m_lower = new FakeLowerTransport;
    m_lower->AddReference();
  }
  void TearDown() override {
    // The proxy holds the lower transport until its deferred deletion has run.
    for (int round = 0; round < 100 && m_lower->GetReference() > 1; ++round) {
      // Each round drains both queues, since a deletion moves from one thread to the other. The
      // limit of 100 rounds turns a leaked reference into a failed check instead of a hang.
      RunOn(m_user, [] {});
      RunOn(m_network, [] {});
    }
    EXPECT_EQ(1u, m_lower->GetReference());
    RunOn(m_network, [this] { m_lower->ReleaseReference(); });
  }

  // Created on the network thread, opened and used by the user.
  CRtTransportThreadProxy* MakeProxy(int32_t aStrategy, uint32_t aType = RT_CONNECTION_TYPE_TCP) {
    // Returns a proxy with one reference, which the test must release. The proxy becomes the sink
    // of the lower transport before the user opens it.
    CRtTransportThreadProxy* proxy = nullptr;
    RunOn(m_network, [&] {
      proxy = new CRtTransportThreadProxy(m_lower, m_network, m_user, aType, aStrategy);
      proxy->AddReference();
      m_lower->OpenWithSink(proxy);
    });
    // Strategy 1 puts the user on the network thread and strategy 0 on its own thread; opening has
    // to happen where the user will be called.
    RunOn(aStrategy == 1 ? m_network : m_user, [&] { proxy->OpenWithSink(&m_sink); });
    return proxy;
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtThread* m_user = nullptr;
  FakeLowerTransport* m_lower = nullptr;
  ProxyUserSink m_sink;
};
}  // namespace

TEST_F(RtTransportThreadProxyTest, SendsFromTheUserThreadQueueOnTheNetworkThreadAndOneOnSendFollows) {
  CRtTransportThreadProxy* proxy = MakeProxy(0);
  m_lower->m_room = 3;
  RtResult first = -1;
  RtResult second = -1;
  RunOn(m_user, [&] {
    CRtMessageBlock* data = NewChain("hello");
    // RT_OK means only that the chain was accepted for the network thread. The lower transport
    // then takes "hel", and "lo" stays in the proxy.
    first = proxy->SendData(*data, true, true);
  });
  RunOn(m_network, [] {});  // the send ran there; the lower transport took 3 bytes
  RunOn(m_user, [&] {
    CRtMessageBlock data(5, "world", CRtMessageBlock::DONT_DELETE, 5);
    // Refused because "lo" is still waiting. The block is on the stack, so the destroy flag is
    // false and the data stays with the caller.
    second = proxy->SendData(data, true, false);
  });
  EXPECT_EQ(RT_OK, first);
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, second);
  EXPECT_EQ("hel", m_lower->m_sent);

  RunOn(m_network, [&] {
    m_lower->m_room = 100;
    // Acts as the lower transport becoming writable: the proxy first sends "lo" and then tells the
    // user.
    proxy->OnSend(m_lower);
  });
  // The user's OnSend was queued on its thread, so the count is final only after this.
  RunOn(m_user, [] {});
  EXPECT_EQ("hello", m_lower->m_sent);
  EXPECT_EQ(1, m_sink.m_sends);
  RunOn(m_user, [&] { proxy->Disconnect(RT_OK); proxy->ReleaseReference(); });
}

TEST_F(RtTransportThreadProxyTest, UserOnTheNetworkThreadIsServedInPlace) {
  CRtTransportThreadProxy* proxy = MakeProxy(1);
  m_lower->m_room = 2;
  RunOn(m_network, [&] {
    CRtMessageBlock data(4, "abcd", CRtMessageBlock::DONT_DELETE, 4);
    // The lower transport takes "ab" and "cd" is kept, yet the answer is RT_OK, unlike the direct
    // TCP transport, which hands the rest back.
    EXPECT_EQ(RT_OK, proxy->SendData(data, true, false));  // the rest waits in the proxy
    m_lower->m_room = 10;
    proxy->OnSend(m_lower);
    EXPECT_EQ(1, m_sink.m_sends);  // although the user was never answered 10013

    CRtMessageBlock incoming(2, "in", CRtMessageBlock::DONT_DELETE, 2);
    proxy->OnReceive(incoming, m_lower);
    uint16_t idle = 30;
    // The fake's own result comes back, which shows that the option was passed on directly and not
    // queued.
    EXPECT_EQ(77, proxy->SetOption(RT_OPT_IDLE_TIMEOUT, &idle));
  });
  EXPECT_EQ("abcd", m_lower->m_sent);
  EXPECT_EQ("in", m_sink.m_received);
  EXPECT_TRUE(pthread_equal(m_network->GetThreadId(), m_sink.m_receiveThread));
  RunOn(m_network, [&] { proxy->Disconnect(RT_OK); proxy->ReleaseReference(); });
}

TEST_F(RtTransportThreadProxyTest, CallbacksReachTheUserThreadWithTheirOwnCopy) {
  CRtTransportThreadProxy* proxy = MakeProxy(0);
  RunOn(m_network, [&] {
    // A local buffer, overwritten right after OnReceive returns. If the proxy queued a reference
    // to it instead of a copy, the user would read "Xayload" or memory that is no longer valid.
    char bytes[] = "payload";
    CRtMessageBlock incoming(7, bytes, CRtMessageBlock::DONT_DELETE, 7);
    proxy->OnReceive(incoming, m_lower);
    bytes[0] = 'X';  // the transport's buffer is reused at once
    // Queued after the data, so the user gets the bytes before the end of the connection.
    proxy->OnDisconnect(RT_ERROR_NETWORK_SOCKET_ERROR, m_lower);
  });
  RunOn(m_user, [] {});
  EXPECT_EQ("payload", m_sink.m_received);
  EXPECT_TRUE(pthread_equal(m_user->GetThreadId(), m_sink.m_receiveThread));
  EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, m_sink.m_disconnectReason);
  RunOn(m_user, [&] {
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, proxy->SendData(data));
    proxy->ReleaseReference();
  });
}

TEST_F(RtTransportThreadProxyTest, DisconnectSilencesTheLowerTransportsEnd) {
  CRtTransportThreadProxy* proxy = MakeProxy(0);
  RunOn(m_user, [&] { EXPECT_EQ(RT_OK, proxy->Disconnect(5)); });
  // A late end from below, arriving after the user has already disconnected. It must not reach the
  // sink, whose reason therefore stays at -1.
  RunOn(m_network, [&] { proxy->OnDisconnect(RT_ERROR_NETWORK_SOCKET_ERROR, m_lower); });
  RunOn(m_user, [] {});
  EXPECT_EQ(1, m_lower->m_disconnects.load());
  EXPECT_EQ(-1, m_sink.m_disconnectReason);
  RunOn(m_user, [&] { proxy->ReleaseReference(); });
}

TEST_F(RtTransportThreadProxyTest, OptionsRefusedByStrategyAndAfterTheLowerTransportIsDropped) {
  CRtTransportThreadProxy* proxy = MakeProxy(0);
  RunOn(m_user, [&] {
    CRtBindThreadInfo info(m_network, 0);
    // A user on a thread of its own cannot rebind the transport through the proxy.
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, proxy->SetOption(RT_OPT_BIND_THREAD, &info));
    IRtTransport* lower = nullptr;
    EXPECT_EQ(RT_OK, proxy->GetOption(RT_OPT_LOWER_TRANSPORT, &lower));
    EXPECT_EQ(m_lower, lower);
    // Setting this option makes the proxy let go of its lower transport. From then on sends and
    // options have nothing to go to, and each reports that with its own error code.
    EXPECT_EQ(RT_OK, proxy->SetOption(RT_OPT_LOWER_TRANSPORT, &lower));
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, proxy->SendData(data));
    uint32_t type = 0;
    EXPECT_EQ(RT_ERROR_NULL_POINTER, proxy->GetOption(RT_OPT_TRANSPORT_TYPE, &type));
    proxy->Disconnect(RT_OK);
    proxy->ReleaseReference();
  });
}

TEST_F(RtTransportThreadProxyTest, LastReleaseOnTheUserThreadDeletesOnTheNetworkThreadWithQueuedChains) {
  CRtTransportThreadProxy* proxy = MakeProxy(0);
  // With room for one byte, "a" goes out and "bc" stays in the proxy, so the deletion meets unsent
  // data.
  m_lower->m_room = 1;
  RunOn(m_user, [&] {
    proxy->SendData(*NewChain("abc"), true, true);
    // The outcome depends on whether the network thread has already run the first send. On refusal
    // the chain still belongs to the caller, who has to free it.
    CRtMessageBlock* second = NewChain("def");
    // Queued behind the first, or refused when the first already waits in the buffer.
    if (proxy->SendData(*second, true, true) != RT_OK) second->DestroyChained();
  });
  RunOn(m_network, [] {});
  // No Disconnect is called before this release, so the one counted below comes from the proxy's
  // own deletion.
  RunOn(m_user, [&] { proxy->ReleaseReference(); });
  // The deletion goes through a zero-delay timer of the user thread, then the network thread's queue.
  for (int round = 0; round < 100 && m_lower->m_disconnects.load() == 0; ++round) {
    RunOn(m_user, [] {});
    RunOn(m_network, [] {});
  }
  EXPECT_EQ(1, m_lower->m_disconnects.load());
  EXPECT_TRUE(pthread_equal(m_network->GetThreadId(), m_lower->m_disconnectThread.load()));
  // The queued chains were freed with the proxy; the leak checker reports any left.
}
