#pragma once

#include <functional>
#include <initializer_list>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtThread.h"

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
