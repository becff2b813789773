/*
 * Wraps pthread mutexes: the derived constructors choose the kind and initialise m_Lock, while the
 * base locks, unlocks and destroys it.
 */
#include "platform/network/RtMutex.h"

CRtMutexBase::~CRtMutexBase()
{
    pthread_mutex_destroy(&m_Lock);
}

RtResult CRtMutexBase::Lock()
{
    return pthread_mutex_lock(&m_Lock) == 0 ? RT_OK : RT_ERROR_FAILURE;
}

RtResult CRtMutexBase::UnLock()
{
    return pthread_mutex_unlock(&m_Lock) == 0 ? RT_OK : RT_ERROR_FAILURE;
}

CRtMutexThread::CRtMutexThread()
{
    pthread_mutex_init(&m_Lock, nullptr);
}

CRtMutexThreadRecursive::CRtMutexThreadRecursive()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Lock, &attr);
    // The mutex keeps nothing of the attribute object after init, so it can go at once.
    pthread_mutexattr_destroy(&attr);
}
