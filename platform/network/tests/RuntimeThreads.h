#pragma once

#include <functional>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtThread.h"

// Runs the function on the thread and waits for it. Everything posted to that thread before
// has run by then, so it also serves as a barrier for the thread's queue.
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
