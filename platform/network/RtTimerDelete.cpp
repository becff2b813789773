/*
 * Finds the calling thread's timer queue through the manager and schedules a single call there.
 * GetThreadById is used because an unregistered thread is an expected case, reported as
 * RT_ERROR_NULL_POINTER.
 */
#include "platform/network/RtTimerDelete.h"

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

RtResult RtScheduleOnCurrentThread(IRtTimerHandler* aHandler, const CRtTimeValue& aDelay)
{
    CRtThreadManager* manager = CRtThreadManager::Instance();
    CRtThread* thread = manager ? manager->GetThreadById(CRtThreadManager::GetThreadSelfId()) : nullptr;
    IRtTimerQueue* queue = thread ? thread->GetTimerQueue() : nullptr;
    if (!queue)
        return RT_ERROR_NULL_POINTER;
    return queue->ScheduleTimer(aHandler, nullptr, aDelay, 1);
}
