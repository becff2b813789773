/*
 * Stops the main thread's loop in two hops: Launch posts the object to the default network
 * thread's event queue, and when the event fires there, it calls Stop on the main thread. A
 * delayed launch first goes to the main thread's timer queue and comes back through OnTimeout.
 * m_pThread is both the target of the post and the mark that one was made, so repeated signals do
 * not queue the object again.
 */
#include "platform/network/RtSignalStop.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

#include <cstdio>

CRtSignalStop* CRtSignalStop::Instance()
{
    // Never destroyed: the network thread's queue or the main thread's timers may still hold it
    // while the process runs its exit handlers, which end those threads only after the statics.
    static CRtSignalStop* const s_instance = new CRtSignalStop;
    return s_instance;
}

RtResult CRtSignalStop::Launch(int aSig, const CRtTimeValue* aDelay)
{
    m_nSig.store(aSig);
    if (aDelay) {
        CRtThread* mainThread = CRtThreadManager::Instance()->GetMainThread();
        IRtTimerQueue* queue = mainThread ? mainThread->GetTimerQueue() : nullptr;
        if (!queue)
            return RT_ERROR_NULL_POINTER;
        return queue->ScheduleTimer(this, nullptr, *aDelay, 1);
    }
    std::printf("receive signal = %d, need to stop!\n", aSig);
    std::fflush(stdout);
    RT_LOG_INFO("CRtSignalStop::Launch, receive signal = " << aSig << ", need to stop!");
    if (m_pThread.load())
        return RT_OK;
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    IRtEventQueue* queue = network ? network->GetEventQueue() : nullptr;
    if (!queue)
        return RT_ERROR_FAILURE;
    // Callers can pass the check above together; the exchange lets one of them post and sends the
    // others back with RT_OK.
    CRtThread* expected = nullptr;
    if (!m_pThread.compare_exchange_strong(expected, network))
        return RT_OK;
    return queue->PostEvent(this, 1);
}

RtResult CRtSignalStop::OnEventFire()
{
    CRtThread* mainThread = CRtThreadManager::Instance()->GetMainThread();
    if (!mainThread)
        return RT_ERROR_NULL_POINTER;
    return mainThread->Stop();
}

void CRtSignalStop::OnTimeout(const CRtTimeValue&, void*)
{
    // Without a delay argument this takes the immediate path instead of arming the timer again.
    // The number stored last is used.
    Launch(m_nSig.load());
}
