#include "servers/conference/ThreadConversionWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"

// The conversion's slow step runs off the thread that asked for it, and its result comes back on
// that thread, unless the worker has gone by then.
namespace {

TEST(ThreadConversionWorkerTest, WorksOffTheAskingThreadAndAnswersOnIt) {
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  std::unique_ptr<ThreadConversionWorker> worker;
  std::atomic<CRtThread*> workedOn{nullptr};
  std::optional<ConversionWorker::Pages> delivered;
  CRtThread* deliveredOn = nullptr;
  std::promise<void> answered;
  std::future<void> answer = answered.get_future();
  RunOn(network, [&] {
    worker = std::make_unique<ThreadConversionWorker>();
    worker->Run(
        [&] {
          workedOn = CRtThreadManager::Instance()->GetCurrentThread();
          return ConversionWorker::Pages{"page 1", "page 2"};
        },
        [&](ConversionWorker::Pages aPages) {
          delivered = aPages;
          deliveredOn = CRtThreadManager::Instance()->GetCurrentThread();
          answered.set_value();
        });
  });
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(workedOn.load(), nullptr);
  EXPECT_NE(workedOn.load(), network);
  EXPECT_EQ(deliveredOn, network);
  EXPECT_EQ(*delivered, (ConversionWorker::Pages{"page 1", "page 2"}));
  RunOn(network, [&] { worker.reset(); });
}

TEST(ThreadConversionWorkerTest, AResultThatComesAfterTheWorkerWentIsDropped) {
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  std::promise<void> worked;
  std::future_status waited = std::future_status::timeout;
  bool delivered = false;
  RunOn(network, [&] {
    ThreadConversionWorker worker;
    worker.Run(
        [&] {
          worked.set_value();
          return ConversionWorker::Pages{"page"};
        },
        [&](ConversionWorker::Pages) { delivered = true; });
    // The step is under way while this thread is busy; going waits for it to end, and its answer
    // to this thread is then queued behind this turn.
    waited = worked.get_future().wait_for(std::chrono::seconds(30));
  });
  RunOn(network, [] {});
  ASSERT_EQ(waited, std::future_status::ready);
  EXPECT_FALSE(delivered);
}

}  // namespace
