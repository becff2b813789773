/*
 * Finds the target thread's event queue by id and hands the functor to it, with SendEvent for the
 * synchronous call and PostEvent for the other. When there is no queue, the call logs, returns
 * RT_ERROR_NULL_POINTER and leaves the functor untouched.
 */
#include "platform/network/ThreadSwitch.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Null both for an unknown id and for a thread without a queue; callers treat the two alike.
IRtEventQueue* QueueOf(RT_THREAD_ID aThreadId)
{
    CRtThread* thread = CRtThreadManager::Instance()->GetThreadById(aThreadId);
    return thread ? thread->GetEventQueue() : nullptr;
}
}  // namespace

RtResult CThreadSwitch::SwitchToThreadSyn(Function::Functor* pFunctor, RT_THREAD_ID aThreadId)
{
    RT_ASSERTE(pFunctor != nullptr);
    IRtEventQueue* queue = QueueOf(aThreadId);
    if (!queue) {
        RT_LOG_ERROR("CThreadSwitch::SwitchToThreadSyn, thread is not exist, threadid=" << aThreadId);
        return RT_ERROR_NULL_POINTER;
    }
    return queue->SendEvent(pFunctor);
}

RtResult CThreadSwitch::SwitchToThreadAsyn(Function::Functor* pFunctor, RT_THREAD_ID aThreadId)
{
    RT_ASSERTE(pFunctor != nullptr);
    IRtEventQueue* queue = QueueOf(aThreadId);
    if (!queue) {
        RT_LOG_ERROR("CThreadSwitch::SwitchToThreadAsyn, thread is not exist, threadid=" << aThreadId);
        return RT_ERROR_NULL_POINTER;
    }
    return queue->PostEvent(pFunctor, 1);
}
