/*
 * Checks that a listener used from a user thread reports its connections on that thread while the
 * socket work is done on the network thread. The test thread starts each step with RunOn and waits
 * for callbacks through the user's signal. A real loopback client connects, gets its bytes echoed,
 * and after the shutdown a second one must be refused.
 */
#include "platform/network/RtAcceptorThreadProxy.h"

#include <gtest/gtest.h>

#include <string>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportInterface.h"

namespace {
class ListeningUser : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    // This reference keeps the transport for the test, which gives it back in the shutdown step.
    aTrpt->AddReference();
    aTrpt->OpenWithSink(this);
    m_signal.Notify([&] {
      m_reason = aReason;
      m_transport = aTrpt;
      m_thread = pthread_self();
    });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrpt) override {
    // Sending a duplicate leaves aData whole for the recording below.
    CRtMessageBlock* echo = aData.DuplicateChained();
    aTrpt->SendData(*echo, true, true);
    m_signal.Notify([&] { m_received += aData.FlattenChained(); });
  }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}

  Signal m_signal;
  RtResult m_reason = -1;
  IRtTransport* m_transport = nullptr;
  pthread_t m_thread{};
  std::string m_received;
};
}  // namespace

TEST(RtAcceptorThreadProxy, UserThreadListensAndServesConnectionsOnItsOwnThread) {
  LogSandbox box;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  CRtThread* user = nullptr;
  ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(user));
  ListeningUser side;
  CRtAcceptorThreadProxy* proxy = nullptr;
  uint16_t port = 0;
  // The test keeps this pointer only to find out the port, as listening on port 0 lets the system
  // choose one.
  auto* lower = new CRtAcceptorTcp;
  RunOn(user, [&] {
    proxy = new CRtAcceptorThreadProxy(RT_CONNECTION_TYPE_TCP, 0, 0, lower);
    proxy->AddReference();
    EXPECT_EQ(RT_OK, proxy->StartListen(&side, CRtInetAddr("127.0.0.1", 0)));
    EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, proxy->StartListen(&side, CRtInetAddr("127.0.0.1", 0)));
  });
  RunOn(network, [&] { port = LoopbackPeer::LocalPort(lower->GetHandle()); });
  ASSERT_GT(port, 0);

  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(port));
  ASSERT_TRUE(side.m_signal.WaitFor([&] { return side.m_transport != nullptr; }));
  EXPECT_EQ(RT_OK, side.m_reason);
  // The accept callback must have run on the thread that called StartListen.
  EXPECT_TRUE(pthread_equal(user->GetThreadId(), side.m_thread));
  ASSERT_TRUE(client.SendAll("echo me"));
  EXPECT_EQ("echo me", client.Receive(7));

  RunOn(user, [&] {
    EXPECT_EQ(RT_OK, proxy->StopListen(RT_OK));
    side.m_transport->Disconnect(RT_OK);
    side.m_transport->ReleaseReference();
    proxy->ReleaseReference();
  });
  // An empty task queues behind the work that StopListen left for the network thread, so the
  // listening socket is gone before the late client tries.
  RunOn(network, [] {});
  LoopbackPeer late;
  EXPECT_FALSE(late.Connect(port));  // nobody listens any more
}
