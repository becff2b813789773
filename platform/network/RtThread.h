#pragma once
// A thread of the runtime: the main thread object, a network thread or a user thread.

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

#include <atomic>

class CRtEventThread;
class IRtReactor;
class IRtEventQueue;
class IRtTimerQueue;

class CRtThread {
public:
    enum TThreadType { TT_UNKNOWN = -1, TT_MAIN = 0, TT_NETWORK = 1, TT_USER = 2 };
    enum TThreadFlag { TF_NONE = 0, TF_JOINABLE = 1, TF_DETACHED = 2 };

    CRtThread();
    CRtThread(const CRtThread&) = delete;
    CRtThread& operator=(const CRtThread&) = delete;

    // Starts the thread; when it returns, the new thread has finished OnThreadInit.
    virtual RtResult Create(int aType, int aFlag = TF_JOINABLE);
    virtual RtResult Stop();
    virtual void OnThreadInit() {}
    virtual void OnThreadRun() = 0;
    virtual IRtReactor* GetReactor() { return nullptr; }
    virtual IRtEventQueue* GetEventQueue() { return nullptr; }
    virtual IRtTimerQueue* GetTimerQueue() { return nullptr; }

    RT_THREAD_ID GetThreadId() const { return m_Tid; }
    int GetThreadType() const { return m_Type; }
    bool IsStopped() const { return m_bStopFlag.load(); }

    // Waits for the OS thread to end; the time-out (milliseconds) is not applied.
    RtResult Join(uint32_t aTimeoutMs = 0);
    // Unregisters the thread and ends the object's life (see TF_JOINABLE and TF_DETACHED).
    RtResult Destory(RtResult aReason);

protected:
    virtual ~CRtThread();
    void SetStopRequested() { m_bStopFlag.store(true); }

private:
    static void* ThreadProc(void* aParam);

    RT_THREAD_ID m_Tid{};
    int m_Type = TT_UNKNOWN;
    int m_Flag = TF_NONE;
    std::atomic<bool> m_bStopFlag{false};
    CRtEventThread* m_pEvent4Start = nullptr;
    bool m_bRegistered = false;
    // A thread is joined once: the manager's shutdown joins every thread before the singletons go,
    // and an owner's own clean-up may join it again, when its id may name another thread already.
    std::atomic<bool> m_bJoined{false};
    CRtAtomicOperationT<CRtMutexThread> m_NeedDelete;
};
