#pragma once
// Deferred deletion: a zero-delay timer on the calling thread deletes the owner once the
// current turn of that thread's loop is over.

#include "platform/network/RtDefines.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTimerQueue.h"

// Schedules aHandler once on the calling thread's timer queue (10005 without one).
RtResult RtScheduleOnCurrentThread(IRtTimerHandler* aHandler, const CRtTimeValue& aDelay);

template <class DeleteType>
class CRtTimerDeleteT : public IRtTimerHandler {
public:
    explicit CRtTimerDeleteT(DeleteType* aDelete) : m_pDeleteType(aDelete)
    {
        RT_ASSERTE(m_pDeleteType);
        RT_ASSERTE(static_cast<void*>(aDelete) != static_cast<void*>(this));
    }

    RtResult Launch(const CRtTimeValue* aDelay = nullptr)
    {
        if (m_bHaveLaunched) {
            RT_ASSERTE(!m_bHaveLaunched);
            return RT_ERROR_ALREADY_INITIALIZED;
        }
        m_bHaveLaunched = true;
        const RtResult rv = RtScheduleOnCurrentThread(this, aDelay ? *aDelay : CRtTimeValue::s_tvZero);
        if (rv == RT_OK || rv == RT_ERROR_FOUND)
            return RT_OK;
        RT_LOG_ERROR("CRtTimerDeleteT::Launch, ScheduleTimer() failde! rv=" << rv);
        return rv;
    }

    void OnTimeout(const CRtTimeValue&, void*) override
    {
        RT_ASSERTE(m_bHaveLaunched);
        delete m_pDeleteType;
    }

private:
    DeleteType* m_pDeleteType;
    bool m_bHaveLaunched = false;
};
