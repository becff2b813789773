/*
 * Remembers the thread that created an object and compares it with the calling thread at each
 * check, reporting a mismatch by assertion and log.
 */
#include "platform/network/RtEnsureSingleThread.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThreadManager.h"

CRtEnsureSingleThread::CRtEnsureSingleThread(const char* aClassName)
    : m_ThreadIdOpen(CRtThreadManager::GetThreadSelfId()), m_strClassName(aClassName ? aClassName : "")
{
}

void CRtEnsureSingleThread::EnsureSingleThread() const
{
    const RT_THREAD_ID current = CRtThreadManager::GetThreadSelfId();
    if (CRtThreadManager::IsThreadEqual(m_ThreadIdOpen, current))
        return;
    RT_ASSERTE(false);
    RT_LOG_ERROR("CRtEnsureSingleThread::EnsureSingleThread, ASSERT failed! m_ThreadIdOpen="
                 << m_ThreadIdOpen << ",tidCur=" << current << ",class name=" << m_strClassName
                 << " this=" << static_cast<const void*>(this));
}

// Makes the calling thread the owner, for an object created on one thread and used on another;
// later checks compare with it.
void CRtEnsureSingleThread::BindToCurrentThread()
{
    m_ThreadIdOpen = CRtThreadManager::GetThreadSelfId();
}
