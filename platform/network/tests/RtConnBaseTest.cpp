/*
 * Follows one connection through its life on the network thread: its sink is replaced, a status
 * stored, a lower transport and a timer attached, and the last reference released. The concrete
 * subclass reports its destruction through a flag, and a counting transport shows what the base
 * class does to it. Deletion is deferred, so the flag is checked once inside the releasing event
 * and again after a later one.
 */
#include "platform/network/RtConnBase.h"

#include <gtest/gtest.h>

#include "LogTestSupport.h"
#include "RuntimeThreads.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// A lower transport that counts how it is used and lives as long as the test holds it.
class CountingTransport : public IRtTransport {
 public:
  // The count starts at 1 for the test's own hold and reaching 0 deletes nothing, since the object
  // lives on the test's stack.
  uint32_t AddReference() override { return ++m_references; }
  uint32_t ReleaseReference() override { return --m_references; }
  RtResult OpenWithSink(IRtTransportSink*) override { return RT_OK; }
  IRtTransportSink* GetSink() override { return nullptr; }
  RtResult SendData(CRtMessageBlock&, bool, bool, int, bool) override { return RT_OK; }
  RtResult SetOption(uint32_t, void*) override { return RT_OK; }
  RtResult GetOption(uint32_t, void*) override { return RT_OK; }
  RtResult Disconnect(RtResult) override { return ++m_disconnects, RT_OK; }

  uint32_t m_references = 1;
  int m_disconnects = 0;
};

class PlainConnection : public CRtConnBase {
 public:
  explicit PlainConnection(bool* aDestroyed) : m_destroyed(aDestroyed) {}
  ~PlainConnection() override { *m_destroyed = true; }
  void Bind(IRtTransport* aLower) { m_lowerTransport = aLower; }
  void ScheduleTimer() { m_timer.Schedule(this, CRtTimeValue(int64_t(100)), 1); }
  bool TimerScheduled() const { return m_timer.IsScheduled(); }

  RtResult SendData(CRtMessageBlock&, bool, bool, int, bool) override { return RT_OK; }
  RtResult SetOption(uint32_t, void*) override { return RT_ERROR_NOT_IMPLEMENTED; }
  RtResult GetOption(uint32_t, void*) override { return RT_ERROR_NOT_IMPLEMENTED; }
  RtResult Disconnect(RtResult) override { return RT_OK; }
  void OnReceive(CRtMessageBlock&, IRtTransport*) override {}
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}
  void OnConnectIndication(RtResult, IRtTransport*, IRtAcceptorConnectorId*) override {}
  void OnTimer(CRtTimerWrapper*) override {}

 private:
  // Written by the destructor, which runs after the releasing event, so the bool has to outlive
  // that event.
  bool* m_destroyed;
};

class Sink : public IRtTransportSink {
 public:
  void OnReceive(CRtMessageBlock&, IRtTransport*) override {}
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}
};
}  // namespace

TEST(RtConnBaseTest, SinkIsReplacedAndTheLastReleaseDeletesAfterTheCurrentEvent) {
  LogSandbox box;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  CountingTransport lower;
  bool destroyed = false;
  RunOn(network, [&] {
    auto* connection = new PlainConnection(&destroyed);
    connection->AddReference();
    Sink first, second;
    EXPECT_EQ(RT_OK, connection->OpenWithSink(&first));
    EXPECT_EQ(RT_OK, connection->OpenWithSink(&second));
    EXPECT_EQ(&second, connection->GetSink());
    connection->SetStatus(5);
    connection->SetStatus(5);
    EXPECT_EQ(5, connection->GetStatus());
    connection->Bind(&lower);
    connection->ScheduleTimer();
    // One reference is the test's; the second was taken when Bind stored the pointer in
    // m_lowerTransport.
    EXPECT_EQ(2u, lower.m_references);
    EXPECT_EQ(0u, connection->ReleaseReference());
    EXPECT_FALSE(destroyed);  // still alive within the event that released it
  });
  // An empty event queued behind the deferred deletion: once it has run, the deletion has too.
  RunOn(network, [] {});
  EXPECT_TRUE(destroyed);
  // Destroying the connection disconnects the lower transport once and gives its reference back,
  // from 2 down to 1.
  EXPECT_EQ(1, lower.m_disconnects);
  EXPECT_EQ(1u, lower.m_references);
}
