#pragma once

#include <cstdint>
#include <list>

#include "platform/network/RtLog.h"

class CRtThread;
class CRtEventThread;
class IRtEvent;

// The value of RT_OPT_BIND_THREAD: where a transport moves, with what weight, and the events
// the layers above append while the option travels down, fired on the new thread after the move.
class CRtBindThreadInfo {
 public:
  CRtBindThreadInfo(CRtThread* aThread, int32_t aWeight) : m_thread(aThread), m_weight(aWeight) {
    RT_ASSERTE(m_thread);
  }

  CRtThread* m_thread;
  int32_t m_weight;
  CRtEventThread* m_pEvent = nullptr;  // owned until a transport takes it
  std::list<IRtEvent*> m_events;
};
