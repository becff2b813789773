/*
 * Connects through the thread proxy over loopback TCP and checks on which thread the user's sink
 * hears the result and the data. The fixture takes the default network thread, creates a user
 * thread and listens on a local port. A test builds a proxy, starts it on the user thread and
 * waits on the sink's signal. The sink keeps a reference to the transport it is given, so a test
 * ends with Finish, which gives back what is still held.
 */
#include "platform/network/RtConnectorThreadProxy.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportInterface.h"

namespace {
// The user's side: result and data callbacks, with the thread each arrived on.
class UserSide : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    // The reference and the sink are in place before Notify, so a test woken by m_results finds a
    // transport it can still use after this callback has returned.
    if (aTrpt) {
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
    m_signal.Notify([&] {
      m_reason = aReason;
      m_transport = aTrpt;
      m_resultThread = pthread_self();
      ++m_results;
    });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_signal.Notify([&] {
      // TCP may deliver the bytes in pieces, so they are appended and the test waits for the whole
      // text.
      m_received += aData.FlattenChained();
      m_receiveThread = pthread_self();
    });
  }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}

  Signal m_signal;
  RtResult m_reason = -1;
  IRtTransport* m_transport = nullptr;
  pthread_t m_resultThread{};
  pthread_t m_receiveThread{};
  std::string m_received;
  int m_results = 0;
};

class RtConnectorThreadProxyTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(m_user));
    m_port = m_server.Listen();
  }

  // The caller owns one reference, released in Finish. With strategy 0 the tests expect the result
  // on the user thread, with 1 on the network thread.
  CRtConnectorThreadProxy* MakeProxy(int32_t aStrategy) {
    auto* wrapper = new CRtConnectorWrapper;
    EXPECT_EQ(RT_OK, wrapper->Init(RT_CONNECTION_TYPE_TCP));
    auto* proxy = new CRtConnectorThreadProxy(RT_CONNECTION_TYPE_TCP, aStrategy, wrapper);
    proxy->AddReference();
    return proxy;
  }

  void Finish(CRtConnectorThreadProxy* aProxy) {
    RunOn(m_user, [&] {
      // Null when no connect succeeded or when the test has already released the transport itself.
      if (m_side.m_transport) {
        m_side.m_transport->Disconnect(RT_OK);
        m_side.m_transport->ReleaseReference();
      }
      aProxy->CancelConnect();
      aProxy->ReleaseReference();
    });
    RunDeferredDeletions({m_user, m_network});
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtThread* m_user = nullptr;
  LoopbackPeer m_server;
  uint16_t m_port = 0;
  UserSide m_side;
};
}  // namespace

TEST_F(RtConnectorThreadProxyTest, UserThreadGetsTheResultAndItsDataOnItsOwnThread) {
  CRtConnectorThreadProxy* proxy = MakeProxy(0);
  RunOn(m_user, [&] { proxy->AsycConnect(&m_side, CRtInetAddr("127.0.0.1", m_port)); });
  ASSERT_TRUE(m_side.m_signal.WaitFor([&] { return m_side.m_results > 0; }));
  EXPECT_EQ(RT_OK, m_side.m_reason);
  EXPECT_TRUE(pthread_equal(m_user->GetThreadId(), m_side.m_resultThread));

  // The kernel completes the handshake on its own, so the client can be connected before accept
  // takes the socket from the queue.
  int accepted = ::accept(m_server.Fd(), nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  RunOn(m_user, [&] {
    CRtMessageBlock data(4, "ping", CRtMessageBlock::DONT_DELETE, 4);
    EXPECT_EQ(RT_OK, m_side.m_transport->SendData(data));
  });
  char buffer[4];
  // MSG_WAITALL holds recv until all 4 bytes are in, so a split message does not fail the check.
  EXPECT_EQ(4, ::recv(accepted, buffer, 4, MSG_WAITALL));
  EXPECT_EQ("ping", std::string(buffer, 4));
  ::send(accepted, "pong", 4, MSG_NOSIGNAL);
  ASSERT_TRUE(m_side.m_signal.WaitFor([&] { return m_side.m_received == "pong"; }));
  EXPECT_TRUE(pthread_equal(m_user->GetThreadId(), m_side.m_receiveThread));
  ::close(accepted);
  Finish(proxy);
}

TEST_F(RtConnectorThreadProxyTest, StrategyOneDeliversOnTheNetworkThread) {
  CRtConnectorThreadProxy* proxy = MakeProxy(1);
  RunOn(m_user, [&] { proxy->AsycConnect(&m_side, CRtInetAddr("127.0.0.1", m_port)); });
  ASSERT_TRUE(m_side.m_signal.WaitFor([&] { return m_side.m_results > 0; }));
  EXPECT_EQ(RT_OK, m_side.m_reason);
  EXPECT_TRUE(pthread_equal(m_network->GetThreadId(), m_side.m_resultThread));
  RunOn(m_network, [&] {
    m_side.m_transport->Disconnect(RT_OK);
    m_side.m_transport->ReleaseReference();
    // Finish would otherwise disconnect and release the same transport a second time.
    m_side.m_transport = nullptr;
  });
  Finish(proxy);
}

TEST_F(RtConnectorThreadProxyTest, CancelledProxyDropsAQueuedResultAndCannotConnectAgain) {
  CRtConnectorThreadProxy* proxy = MakeProxy(0);
  RunOn(m_user, [&] {
    proxy->AsycConnect(&m_side, CRtInetAddr("127.0.0.1", m_port));
    // Hold the user thread until the result waits in its queue, then cancel in front of it.
    pollfd ready{m_server.Fd(), POLLIN, 0};
    ASSERT_EQ(1, ::poll(&ready, 1, 20000));
    // This lambda occupies the user thread, so a result posted to it stays queued. Each trip
    // through the network thread lets that thread work on, and the round limit keeps a missing
    // result from hanging the test.
    for (int round = 0; round < 10000 && m_user->GetEventQueue()->GetPendingSize() == 0; ++round) {
      RunOn(m_network, [] {});
    }
    ASSERT_GT(m_user->GetEventQueue()->GetPendingSize(), 0u);
    proxy->CancelConnect();
  });
  // The network thread is flushed first, then the user thread, so a result passed from one to the
  // other would have been counted by now.
  RunOn(m_network, [] {});
  RunOn(m_user, [] {});
  EXPECT_EQ(0, m_side.m_results);
  RunOn(m_user, [&] {
    EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, proxy->AsycConnect(&m_side, CRtInetAddr("127.0.0.1", m_port)));
  });
  Finish(proxy);
}
