/*
 * Runs a pthread behind a CRtThread object and manages the object's life. Create starts the
 * thread, waits until ThreadProc signals that OnThreadInit is done, and then registers the object
 * with the thread manager. Stop, Join and Destory are the usual way down: ask the loop to end,
 * wait for the OS thread, then unregister and delete. A detached thread cannot be joined, so there
 * Destory and the end of ThreadProc share the count m_NeedDelete, and the second of them deletes
 * the object.
 */
#include "platform/network/RtThread.h"

#include "platform/network/RtEventThread.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThreadManager.h"

CRtThread::CRtThread() = default;

CRtThread::~CRtThread()
{
    RT_LOG_DEBUG("CRtThread::~CRtThread m_bRegistered=" << m_bRegistered << " this=" << static_cast<void*>(this));
    if (m_pEvent4Start) {
        m_pEvent4Start->Signal();
        delete m_pEvent4Start;
        m_pEvent4Start = nullptr;
    }
    // Destory clears the flag after unregistering, so this covers only an object deleted while
    // still registered.
    if (m_bRegistered)
        CRtThreadManager::Instance()->UnregisterThread(this);
}

RtResult CRtThread::Create(int aType, int aFlag)
{
    RT_LOG_DEBUG("CRtThread::Create, inType=" << aType << " inFlag=" << aFlag << " this=" << static_cast<void*>(this));
    if (aType != TT_MAIN && aType != TT_NETWORK && aType != TT_USER) {
        RT_LOG_ERROR("CRtThread::Create, wrong thread type! type =" << aType);
        return RT_ERROR_OUT_OF_MEMORY;
    }
    m_Type = aType;
    m_Flag = aFlag == TF_NONE ? TF_JOINABLE : aFlag;

    if (m_Type == TT_MAIN) {
        // No OS thread is started for the main type: the object takes the id of the calling
        // thread, so Create has to be called on the thread it is to stand for.
        m_Tid = CRtThreadManager::GetThreadSelfId();
    } else {
        RT_ASSERTE(!m_pEvent4Start);
        m_pEvent4Start = new CRtEventThread(false, false);
        pthread_attr_t attr;
        int err = pthread_attr_init(&attr);
        if (err != 0) {
            delete m_pEvent4Start;
            m_pEvent4Start = nullptr;
            RT_LOG_ERROR("CRtThread::Create, pthread_attr_init() failed! err=" << err);
            return RT_ERROR_OUT_OF_MEMORY;
        }
        const bool detached = (m_Flag & TF_DETACHED) != 0;
        err = pthread_attr_setdetachstate(&attr, detached ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
        if (err != 0) {
            pthread_attr_destroy(&attr);
            delete m_pEvent4Start;
            m_pEvent4Start = nullptr;
            RT_LOG_ERROR("CRtThread::Create, pthread_attr_setdetachstate() failed! err=" << err);
            return RT_ERROR_OUT_OF_MEMORY;
        }
        pthread_t tid{};
        err = pthread_create(&tid, &attr, ThreadProc, this);
        // The attributes are only needed during pthread_create; destroying them does not affect
        // the running thread.
        pthread_attr_destroy(&attr);
        if (err != 0) {
            delete m_pEvent4Start;
            m_pEvent4Start = nullptr;
            m_Flag = TF_JOINABLE;  // no OS thread will end, so Destory deletes at once
            RT_LOG_ERROR("CRtThread::Create, pthread_create() failed! err=" << err);
            return RT_ERROR_OUT_OF_MEMORY;
        }
        // ThreadProc writes m_Tid and runs OnThreadInit before it signals, so registration below
        // sees a valid id and an initialised thread.
        m_pEvent4Start->Wait();
        delete m_pEvent4Start;
        m_pEvent4Start = nullptr;
    }

    const RtResult rv = CRtThreadManager::Instance()->RegisterThread(this);
    if (rv != RT_OK) {
        // The thread is already running its loop here, so it is told to stop and then joined
        // before the error is returned. The object itself is not deleted; that stays with the
        // caller.
        Stop();
        Join();
        return rv;
    }
    m_bRegistered = true;
    return RT_OK;
}

// Only a placeholder that asserts and reports an error. A subclass with a loop has to override it,
// since Create also relies on it when registration fails.
RtResult CRtThread::Stop()
{
    RT_ASSERTE(!"CRtThread::Stop");
    return RT_ERROR_NOT_IMPLEMENTED;
}

void* CRtThread::ThreadProc(void* aParam)
{
    auto* pThread = static_cast<CRtThread*>(aParam);
    // Set before OnThreadInit so that initialisation code can already compare thread ids.
    pThread->m_Tid = pthread_self();
    pThread->OnThreadInit();
    RT_LOG_INFO("CRtThread::ThreadProc, begin this=" << static_cast<void*>(pThread) << ", thread type="
                                                     << pThread->m_Type << ", pthread_id=" << pThread->m_Tid);
    // Read everything needed from the object before the creator may go on with it.
    CRtEventThread* startEvent = pThread->m_pEvent4Start;
    const int type = pThread->m_Type;
    const bool joinable = (pThread->m_Flag & TF_JOINABLE) != 0;
    if (!startEvent) {
        RT_ASSERTE(pThread->m_pEvent4Start);
        return nullptr;
    }
    startEvent->Signal();

    pThread->OnThreadRun();

    // Uses the copied type and the pointer's value only, without reading the object.
    RT_LOG_INFO("CRtThread::ThreadProc, quit ... this=" << static_cast<void*>(pThread) << ", thread type=" << type
                                                        << ", pthread_id=" << pthread_self());
    // For a detached thread, if the run ends first, the count becomes 1 here and Destory brings it
    // to 2 and deletes. If Destory came first, the count reaches 2 here and the thread deletes its
    // own object. For a joinable thread the count is not touched, as Destory alone deletes.
    if (!joinable && ++pThread->m_NeedDelete >= 2)
        delete pThread;
    return nullptr;
}

RtResult CRtThread::Join(uint32_t)
{
    // A thread waiting for its own end would never get there, so this is refused before m_bJoined
    // is touched and another thread can still join.
    if (CRtThreadManager::IsThreadEqual(m_Tid, CRtThreadManager::GetThreadSelfId())) {
        RT_LOG_WARN("CRtThread::Join, join in the same thread!" << " this=" << static_cast<void*>(this));
        return RT_ERROR_FAILURE;
    }
    // These threads have nothing to join. pthread_join is not called; EINVAL is just the value
    // written to the log.
    if ((m_Flag & TF_DETACHED) != 0 || m_Type == TT_MAIN) {
        RT_LOG_ERROR("CRtThread::Join, pthread_join() failed! err=" << EINVAL << " tid=" << m_Tid
                                                                   << " this=" << static_cast<void*>(this));
        return RT_ERROR_FAILURE;
    }
    // Only the first caller reaches pthread_join. A later one gets RT_OK at once, possibly while
    // the first is still waiting, so that result alone does not prove the thread has ended.
    if (m_bJoined.exchange(true))
        return RT_OK;
    const int err = pthread_join(m_Tid, nullptr);
    if (err != 0) {
        RT_LOG_ERROR("CRtThread::Join, pthread_join() failed! err=" << err << " tid=" << m_Tid
                                                                   << " this=" << static_cast<void*>(this));
        return RT_ERROR_FAILURE;
    }
    return RT_OK;
}

RtResult CRtThread::Destory(RtResult aReason)
{
    RT_LOG_DEBUG("CRtThread::Destory, aReason=" << aReason << " this=" << static_cast<void*>(this));
    if (m_bRegistered) {
        const RtResult rv = CRtThreadManager::Instance()->UnregisterThread(this);
        RT_ASSERTE(!rv);
        // Keeps the destructor from unregistering a second time.
        m_bRegistered = false;
    }
    // A joinable object is deleted at once, without waiting, so its thread must have been joined
    // before. The object must come from new, and the caller must not use it after this call.
    if ((m_Flag & TF_JOINABLE) != 0 || m_Flag == TF_NONE)
        delete this;
    else if (++m_NeedDelete >= 2)
        delete this;
    return RT_OK;
}
