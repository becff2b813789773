#pragma once
// pthread mutexes with the runtime's result convention (0 or 10001) and a scoped guard.

#include "platform/network/RtDefines.h"

#include <pthread.h>

class CRtMutexBase {
public:
    virtual ~CRtMutexBase();
    CRtMutexBase(const CRtMutexBase&) = delete;
    CRtMutexBase& operator=(const CRtMutexBase&) = delete;

    RtResult Lock();
    RtResult UnLock();
    pthread_mutex_t& GetMutexType() { return m_Lock; }

protected:
    CRtMutexBase() = default;
    pthread_mutex_t m_Lock{};
};

// Every ordinary lock of the runtime; locking it twice on one thread is a programming error.
class CRtMutexThread : public CRtMutexBase {
public:
    CRtMutexThread();
};

class CRtMutexThreadRecursive : public CRtMutexBase {
public:
    CRtMutexThreadRecursive();
};

// Type parameter of the single-thread flavours: no lock at all.
class CRtMutexNullSingleThread {
public:
    CRtMutexNullSingleThread() = default;
    CRtMutexNullSingleThread(const CRtMutexNullSingleThread&) = delete;
    CRtMutexNullSingleThread& operator=(const CRtMutexNullSingleThread&) = delete;
    RtResult Lock() { return RT_OK; }
    RtResult UnLock() { return RT_OK; }
};

template <class MutexType>
class CRtMutexGuardT {
public:
    explicit CRtMutexGuardT(MutexType& aMutex) : m_Mutex(aMutex), m_Result(aMutex.Lock()) {}
    ~CRtMutexGuardT()
    {
        if (m_Result == RT_OK)
            m_Mutex.UnLock();
    }
    CRtMutexGuardT(const CRtMutexGuardT&) = delete;
    CRtMutexGuardT& operator=(const CRtMutexGuardT&) = delete;

private:
    MutexType& m_Mutex;
    RtResult m_Result;
};
