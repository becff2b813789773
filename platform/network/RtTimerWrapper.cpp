/*
 * Gives a sink a repeating or counted timer that lives in the queue of one thread. The first
 * Schedule binds the object to the calling thread; from then on Schedule, and Cancel while a timer
 * is pending, are refused elsewhere until UnbindThread drops the binding. The sink travels through
 * the queue as the token and comes back in OnTimeout, which keeps bScheduled_ and dwCount_ up to
 * date.
 */
#include "platform/network/RtTimerWrapper.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

CRtTimerWrapper::~CRtTimerWrapper()
{
    Cancel();
}

RtResult CRtTimerWrapper::Schedule(CRtTimerWrapperSink* inSink, const CRtTimeValue& aInterval, uint32_t aCount)
{
    RT_ASSERTE(inSink);
    if (!pThread_) {
        RT_ASSERTE(!bScheduled_);
        CRtThread* current = CRtThreadManager::Instance()->GetThreadById(CRtThreadManager::GetThreadSelfId());
        if (!current || !current->GetTimerQueue()) {
            RT_LOG_WARN("CRtTimerWrapper::Schedule, timerQueue is null!" << " this=" << static_cast<void*>(this));
            return RT_ERROR_NULL_POINTER;
        }
        pThread_ = current;
    }
    if (!CRtThreadManager::IsEqualCurrentThread(pThread_->GetThreadId())) {
        RT_LOG_ERROR("CRtTimerWrapper::Schedule, thread not match! open threadid="
                     << pThread_->GetThreadId() << " this=" << static_cast<void*>(this));
        return RT_ERROR_FAILURE;
    }
    IRtTimerQueue* queue = pThread_->GetTimerQueue();
    if (!queue) {
        RT_LOG_WARN("CRtTimerWrapper::Schedule, the thread's loop has ended." << " this=" << static_cast<void*>(this));
        return RT_ERROR_NULL_POINTER;
    }
    if (bScheduled_) {
        const RtResult rv = Cancel();
        if (rv != RT_OK) {
            RT_LOG_WARN("CRtTimerWrapper::Schedule, Cancel() failed! rv=" << rv << " this=" << static_cast<void*>(this));
            return rv;
        }
    }
    bScheduled_ = true;
    dwCount_ = aCount;
    return queue->ScheduleTimer(this, inSink, aInterval, aCount);
}

RtResult CRtTimerWrapper::Cancel()
{
    if (!bScheduled_)
        return RT_OK;
    // pThread_ is set here: Schedule raises bScheduled_ only after binding, and UnbindThread
    // clears both.
    const bool onBoundThread = CRtThreadManager::IsEqualCurrentThread(pThread_->GetThreadId());
    // On its own thread a stopping thread still fires timers until its loop ends, so the entry
    // must go; from elsewhere the queue may already be gone.
    if (!onBoundThread && pThread_->IsStopped())
        return RT_ERROR_NOT_AVAILABLE;
    if (!onBoundThread) {
        RT_LOG_WARN("CRtTimerWrapper::Cancel, thread not match! open threadid="
                    << pThread_->GetThreadId() << ", tid=" << CRtThreadManager::GetThreadSelfId()
                    << " this=" << static_cast<void*>(this));
        return RT_ERROR_THREAD_NOT_MATCH;
    }
    // Cleared before the queue is looked up, so the object counts as unscheduled even when the
    // queue is gone and the call returns an error.
    bScheduled_ = false;
    dwCount_ = 0;
    IRtTimerQueue* queue = pThread_->GetTimerQueue();
    return queue ? queue->CancelTimer(this) : RT_ERROR_NOT_INITIALIZED;
}

RtResult CRtTimerWrapper::UnbindThread()
{
    // Other errors from Cancel do not stop the unbinding; a timer pending on another running
    // thread does, since its queue still refers to this object.
    if (bScheduled_ && Cancel() == RT_ERROR_THREAD_NOT_MATCH)
        return RT_ERROR_THREAD_NOT_MATCH;
    pThread_ = nullptr;
    // The timer of a thread that has stopped went with its queue: a later cancel has nothing to do.
    bScheduled_ = false;
    return RT_OK;
}

void CRtTimerWrapper::OnTimeout(const CRtTimeValue&, void* aToken)
{
    RT_ASSERTE(bScheduled_);
    // With a count of 3 the calls leave 2, 1 and 0, and the third clears the flag; a count of 0
    // skips the decrement and repeats. This comes before the sink call, so OnTimer sees the final
    // state and may schedule again.
    if (dwCount_ != 0 && --dwCount_ == 0)
        bScheduled_ = false;
    auto* pSink = static_cast<CRtTimerWrapperSink*>(aToken);
    RT_ASSERTE_RETURN_VOID(pSink);
    pSink->OnTimer(this);
}
