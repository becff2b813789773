/*
 * Keeps a singly linked list of objects that enter it on construction and are destroyed together
 * by CleanupAll. The list head and the count are static, and both paths change them under the
 * recursive singleton mutex that the thread manager provides.
 */
#include "platform/network/RtCleanUpBase.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThreadManager.h"

CRtCleanUpBase* CRtCleanUpBase::s_pHeader = nullptr;
uint32_t CRtCleanUpBase::s_dwItems = 0;

namespace {
CRtMutexThreadRecursive* SingletonMutex()
{
    CRtMutexThreadRecursive* pMutex = nullptr;
    if (CRtThreadManager* manager = CRtThreadManager::Instance())
        manager->GetSingletonMutex(pMutex);
    return pMutex;
}
}  // namespace

CRtCleanUpBase::CRtCleanUpBase()
{
    CRtMutexThreadRecursive* pMutex = SingletonMutex();
    // Without a mutex the object stays unlinked, so CleanupAll will not destroy it.
    RT_ASSERTE_RETURN_VOID(pMutex);
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(*pMutex);
    m_pNext = s_pHeader;
    s_pHeader = this;
    ++s_dwItems;
    RT_LOG_DEBUG("CRtCleanUpBase ctor, Item: " << s_dwItems << ", header: " << static_cast<void*>(s_pHeader));
}

void CRtCleanUpBase::CleanupAll()
{
    CRtMutexThreadRecursive* pMutex = SingletonMutex();
    RT_ASSERTE_RETURN_VOID(pMutex);
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(*pMutex);
    while (s_pHeader) {
        RT_LOG_DEBUG("CRtCleanUpBase::CleanupAll, Item: " << s_dwItems
                                                          << ", header: " << static_cast<void*>(s_pHeader));
        // Read before DoCleanUp, whose default deletes the object and its m_pNext with it.
        CRtCleanUpBase* next = s_pHeader->m_pNext;
        s_pHeader->DoCleanUp();
        s_pHeader = next;
        --s_dwItems;
    }
}
