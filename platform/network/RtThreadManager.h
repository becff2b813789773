/*
 * Declares the single access point to the runtime's threads and the locks they share. The
 * constructor is private, so outside code obtains the manager through Instance. The static
 * functions create threads or compare ids without using a manager's tables, while lookups and
 * registration work on three maps behind one mutex.
 */
#pragma once
// Process-wide registry of the runtime's threads; owns the reference-count and singleton mutexes.
// The thread that first calls Instance becomes the main thread.

#include "platform/network/RtDefines.h"
#include "platform/network/RtMutex.h"

#include <atomic>
#include <map>
#include <vector>

class CRtThread;
class CRtReactorImp;
class IRtReactor;

class CRtThreadManager {
public:
    static CRtThreadManager* Instance();

    RtResult Initialize(uint16_t aNetworkThreadNum, int aReserved);

    // The default flag is a literal because CRtThread is only forward-declared here, so its
    // constants cannot be named.
    static RtResult CreateUserTaskThread(CRtThread*& aOutThread, bool aWithTimerQueue = true,
                                         int aFlag = 1 /* TF_JOINABLE */);
    static CRtReactorImp* CreateNetworkReactor(int aType);
    static RtResult CreateReactorThread(int aType, IRtReactor* aReactor, CRtThread*& aOutThread);

    RtResult RegisterThread(CRtThread* aThread);
    RtResult UnregisterThread(CRtThread* aThread);

    CRtThread* GetCurrentThread();
    CRtThread* GetThreadById(RT_THREAD_ID aId);
    // Appends to the vector, which the caller must pass in empty.
    void GetNetworkThreads(std::vector<CRtThread*>& aOutThreads);
    CRtThread* GetMainThread() const { return MainThread_; }
    CRtThread* GetDefaultNetworkThread() const { return m_pDefaultNetworkThread; }

    // Hands out the address of a member, so the mutex is usable only while the manager exists.
    void GetSingletonMutex(CRtMutexThreadRecursive*& aMutex) { aMutex = &m_SingletonMutex; }
    void GetReferenceControlMutex(CRtMutexThread*& aMutex) { aMutex = &m_ReferenceControlMutex; }

    static bool IsEqualCurrentThread(RT_THREAD_ID aId);
    static bool IsThreadEqual(RT_THREAD_ID aLeft, RT_THREAD_ID aRight);
    static RT_THREAD_ID GetThreadSelfId();

    RtResult StopAllThreads();
    RtResult JoinAllThreads();
    void Uninitialize();

    ~CRtThreadManager();

private:
    CRtThreadManager();
    RtResult SpawnNetworkThread_i(uint16_t aCount);
    static void DestroyAtExit();
    std::map<RT_THREAD_ID, CRtThread*> CopyTable(const std::map<RT_THREAD_ID, CRtThread*>& aTable);
    static void StopAndJoin(const std::map<RT_THREAD_ID, CRtThread*>& aThreads);

    std::atomic<bool> m_bInitialized{false};
    // Recursive, so a thread that already holds it may lock it again.
    CRtMutexThreadRecursive m_SingletonMutex;
    CRtMutexThread m_ReferenceControlMutex;
    // Guards the three maps below; MainThread_ and m_pDefaultNetworkThread are read without it.
    CRtMutexThread m_RegistryMutex;
    std::map<RT_THREAD_ID, CRtThread*> m_NetworkThreads;
    std::map<RT_THREAD_ID, CRtThread*> m_UserThreads;
    // The table behind GetThreadById, covering threads whatever their type.
    std::map<RT_THREAD_ID, CRtThread*> m_AllThreads;
    // Set once the network threads have started; until then StopAllThreads and JoinAllThreads
    // fail.
    CRtThread* MainThread_ = nullptr;
    CRtThread* m_pDefaultNetworkThread = nullptr;
    int m_nReserved = 0;

    static std::atomic<CRtThreadManager*> thr_mgr_;
    static bool s_bCreatedByInstance;
};
