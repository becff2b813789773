#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

// Runs the function on the thread and waits for it. Everything posted to that thread before
// has run by then, so it also serves as a barrier for the thread's queue. On the thread itself
// it runs at once.
inline void RunOn(CRtThread* aThread, std::function<void()> aWork) {
  class LambdaEvent : public IRtEvent {
   public:
    explicit LambdaEvent(std::function<void()> aWork) : m_work(std::move(aWork)) {}
    RtResult OnEventFire() override {
      m_work();
      return RT_OK;
    }

   private:
    std::function<void()> m_work;
  };
  aThread->GetEventQueue()->SendEvent(new LambdaEvent(std::move(aWork)));
}

// Runs the function on the thread and waits for it, at most aBound: false when it has not run by
// then or the thread dropped it unrun. After a false it may still run later, so it must own what
// it uses, never borrow the caller's locals. On the thread itself it runs at once.
inline bool RunOnWithin(CRtThread* aThread, std::function<void()> aWork, std::chrono::milliseconds aBound) {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool settled = false;
    bool ran = false;
  };
  class BoundedEvent : public IRtEvent {
   public:
    BoundedEvent(std::function<void()> aWork, std::shared_ptr<Outcome> aOutcome)
        : m_work(std::move(aWork)), m_outcome(std::move(aOutcome)) {}
    // Fired or dropped, the waiting caller learns it here.
    ~BoundedEvent() override {
      std::lock_guard<std::mutex> lock(m_outcome->mutex);
      m_outcome->settled = true;
      m_outcome->changed.notify_all();
    }
    RtResult OnEventFire() override {
      m_work();
      std::lock_guard<std::mutex> lock(m_outcome->mutex);
      m_outcome->ran = true;
      return RT_OK;
    }

   private:
    std::function<void()> m_work;
    std::shared_ptr<Outcome> m_outcome;
  };
  IRtEventQueue* queue = aThread ? aThread->GetEventQueue() : nullptr;
  if (!queue) return false;
  if (CRtThreadManager::IsEqualCurrentThread(aThread->GetThreadId())) {
    aWork();
    return true;
  }
  auto outcome = std::make_shared<Outcome>();
  queue->PostEvent(new BoundedEvent(std::move(aWork), outcome));
  std::unique_lock<std::mutex> lock(outcome->mutex);
  outcome->changed.wait_for(lock, aBound, [&] { return outcome->settled; });
  return outcome->ran;
}

// Runs the deletions the threads deferred, so that none is left to the shutdown of the process.
// A release defers the deletion to a zero-delay timer of its thread; a proxy's deletion then travels
// to the network thread, where the lower transport's deletion is deferred once more. A barrier posted
// after the previous one finished runs in a new turn of the loop, which first fires the due timers:
// three rounds over the threads let that whole chain run.
inline void RunDeferredDeletions(std::initializer_list<CRtThread*> aThreads) {
  for (int round = 0; round < 3; ++round) {
    for (CRtThread* thread : aThreads) RunOn(thread, [] {});
  }
}
