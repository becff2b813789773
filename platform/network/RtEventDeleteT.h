#pragma once

#include "platform/network/RtDefines.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"

// Deletes its owner on the thread it is launched to. The owner is deleted exactly once: by the
// firing, or by the event's destruction when a queue drops it unfired.
template <class DeleteType>
class CRtEventDeleteT : public IRtEvent {
 public:
  explicit CRtEventDeleteT(DeleteType* aDelete) : m_pDeleteType(aDelete) {
    RT_ASSERTE(m_pDeleteType);
    RT_ASSERTE(static_cast<void*>(aDelete) != static_cast<void*>(this));
  }

  ~CRtEventDeleteT() override {
    if (!m_bHaveDeleted) {
      m_bHaveDeleted = true;
      delete m_pDeleteType;
    }
  }

  RtResult Launch(CRtThread* aThread) {
    RT_ASSERTE_RETURN(aThread, RT_ERROR_INVALID_ARG);
    RT_ASSERTE_RETURN(!m_bHaveLaunched, RT_ERROR_ALREADY_INITIALIZED);
    m_bHaveLaunched = true;
    IRtEventQueue* queue = aThread->GetEventQueue();
    RtResult rv = queue ? queue->PostEvent(this, 1) : RT_ERROR_NULL_POINTER;
    if (rv != RT_OK) RT_LOG_ERROR("CRtEventDeleteT::Launch, PostEvent() failed! rv=" << rv);
    return rv;
  }

  RtResult OnEventFire() override {
    RT_ASSERTE(m_bHaveLaunched);
    RT_ASSERTE_RETURN(!m_bHaveDeleted, RT_OK);
    m_bHaveDeleted = true;
    delete m_pDeleteType;
    return RT_OK;
  }

 private:
  DeleteType* m_pDeleteType;
  bool m_bHaveDeleted = false;
  bool m_bHaveLaunched = false;
};
