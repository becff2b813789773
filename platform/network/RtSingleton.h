/*
 * Creates the instance on the first call by double-checked locking: a look at s_pInstance without
 * a lock, then a second look under the thread manager's singleton mutex. The instance is a member
 * of its holder, so both are built and destroyed together.
 */
#pragma once
// Lazily created holder of one instance per class, destroyed with every other singleton at exit.
// Instance must not be called after the clean-up.

#include "platform/network/RtCleanUpBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtThreadManager.h"

#include <atomic>

template <class Type>
class CRtSingletonT : public CRtCleanUpBase {
public:
    static Type* Instance()
    {
        if (CRtSingletonT* holder = s_pInstance.load(std::memory_order_acquire))
            return &holder->m_Instance;
        CRtMutexThreadRecursive* pMutex = nullptr;
        if (CRtThreadManager* manager = CRtThreadManager::Instance())
            manager->GetSingletonMutex(pMutex);
        if (pMutex) {
            CRtMutexGuardT<CRtMutexThreadRecursive> guard(*pMutex);
            // Relaxed is enough here because the mutex orders this read after another creator's
            // store. The release store pairs with the acquire loads outside the lock, so a thread
            // that sees the pointer also sees the finished object.
            if (!s_pInstance.load(std::memory_order_relaxed))
                s_pInstance.store(new CRtSingletonT, std::memory_order_release);
        }
        CRtSingletonT* holder = s_pInstance.load(std::memory_order_acquire);
        // The holder can be null here when no mutex was available, as creation is not attempted
        // without one.
        RT_ASSERTE_RETURN(holder, nullptr);
        return &holder->m_Instance;
    }

private:
    CRtSingletonT() = default;

    Type m_Instance;
    static std::atomic<CRtSingletonT*> s_pInstance;
};

template <class Type>
std::atomic<CRtSingletonT<Type>*> CRtSingletonT<Type>::s_pInstance{nullptr};
