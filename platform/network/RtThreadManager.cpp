/*
 * Builds the process's thread manager on first use, starts its network threads, finds threads by
 * id and shuts them down in a fixed order. Instance creates the object and calls Initialize, which
 * sets up the main-thread object for the caller and spawns the reactor threads. RegisterThread and
 * UnregisterThread maintain the id tables under m_RegistryMutex, while the stop and join paths
 * work on copies taken under that lock. Uninitialize, which the destructor also calls, has to run
 * on the main thread and ends user threads before network threads.
 */
#include "platform/network/RtThreadManager.h"

#include "platform/network/RtCleanUpBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtReactor.h"
#include "platform/network/RtReactorSelect.h"
#include "platform/network/RtThreadReactor.h"
#include "platform/network/RtThreadTask.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cstdlib>

std::atomic<CRtThreadManager*> CRtThreadManager::thr_mgr_{nullptr};
bool CRtThreadManager::s_bCreatedByInstance = false;

// May build the manager as a side effect, and yields nullptr when Instance fails, so callers must
// check the result before locking.
CRtMutexThread* RtGetReferenceControlMutex()
{
    CRtMutexThread* pMutex = nullptr;
    if (CRtThreadManager* manager = CRtThreadManager::Instance())
        manager->GetReferenceControlMutex(pMutex);
    return pMutex;
}

// Publishes the object before Initialize runs, so code that calls Instance during start-up gets
// this manager instead of building a second one.
CRtThreadManager::CRtThreadManager()
{
    RT_LOG_DEBUG("CRtThreadManager" << " this=" << static_cast<void*>(this));
    RT_ASSERTE(!thr_mgr_.load());
    thr_mgr_.store(this);
}

CRtThreadManager::~CRtThreadManager()
{
    RT_LOG_DEBUG(CRtMessageBlock::GetBlockStatistics() << " this=" << static_cast<void*>(this));
    // Runs while thr_mgr_ still points here: threads and singletons that end during the shutdown
    // can still reach this manager through Instance.
    Uninitialize();
    if (thr_mgr_.load() == this)
        thr_mgr_.store(nullptr);
}

CRtThreadManager* CRtThreadManager::Instance()
{
    if (CRtThreadManager* manager = thr_mgr_.load())
        return manager;
    RT_LOG_INFO("CRtThreadManager::Instance, new CRtThreadManager.");
    auto* manager = new CRtThreadManager();
    if (manager->Initialize(1, 0) != RT_OK) {
        delete manager;
        thr_mgr_.store(nullptr);
        return nullptr;
    }
    s_bCreatedByInstance = true;
    // Registered only once Initialize has succeeded. atexit handlers run in reverse order of
    // registration, so this one runs before the destruction of statics whose construction was
    // complete by now. If registration fails, the manager is still returned and simply has no exit
    // handler.
    if (std::atexit(DestroyAtExit) != 0)
        RT_LOG_ERROR("CRtThreadManager::Instance, atexit() failed. err=" << errno);
    return manager;
}

void CRtThreadManager::DestroyAtExit()
{
    // Deleting a null pointer does nothing, so a manager that was destroyed before exit, and
    // cleared thr_mgr_ then, needs no extra test.
    if (s_bCreatedByInstance)
        delete thr_mgr_.load();
    thr_mgr_.store(nullptr);
}

RtResult CRtThreadManager::Initialize(uint16_t aNetworkThreadNum, int aReserved)
{
    // The flag stays set until Uninitialize clears it, so a second call in between changes nothing
    // and returns RT_ERROR_ALREADY_INITIALIZED.
    if (m_bInitialized.load()) {
        RT_LOG_ERROR("CRtThreadManager::Initialize, already initialized!");
        return RT_ERROR_ALREADY_INITIALIZED;
    }
    RT_LOG_INFO("CRtThreadManager::Initialize, network thread num=" << aNetworkThreadNum);
    m_bInitialized.store(true);
    m_nReserved = aReserved;

    auto* mainThread = new CRtThreadTask();
    RtResult rv = mainThread->Create(CRtThread::TT_MAIN, CRtThread::TF_JOINABLE);
    if (rv != RT_OK) {
        mainThread->Destory(rv);
        return rv;
    }
    if (SpawnNetworkThread_i(aNetworkThreadNum) != RT_OK) {
        mainThread->Destory(RT_ERROR_OUT_OF_MEMORY);
        return RT_ERROR_OUT_OF_MEMORY;
    }
    MainThread_ = mainThread;
    // Called directly because the main thread is the caller's own: this creates its timer queue
    // and binds its event queue and stop flag to the calling thread.
    mainThread->OnThreadInit();
    return RT_OK;
}

// Builds a reactor, wraps it in a thread and records that thread, once per count. A count of 0
// succeeds and leaves no default network thread.
RtResult CRtThreadManager::SpawnNetworkThread_i(uint16_t aCount)
{
    for (uint16_t i = 0; i < aCount; ++i) {
        CRtReactorImp* imp = CreateNetworkReactor(1);
        if (!imp)
            return RT_ERROR_OUT_OF_MEMORY;
        CRtThread* thread = nullptr;
        const RtResult rv = CreateReactorThread(CRtThread::TT_NETWORK, new CRtReactor(imp), thread);
        if (rv != RT_OK)
            return rv;
        {
            CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
            // Plain assignment accepts an entry that already exists under this id, where
            // RegisterThread would return RT_ERROR_FOUND.
            m_NetworkThreads[thread->GetThreadId()] = thread;
        }
        // The first thread spawned stays the default; with a count of 3, the second and third find
        // the pointer set and leave it alone.
        if (!m_pDefaultNetworkThread) {
            m_pDefaultNetworkThread = thread;
            RT_LOG_INFO("CRtThreadManager::SpawnNetworkThread_i, " << "default network threadid ="
                                                                   << thread->GetThreadId());
        }
    }
    return RT_OK;
}

CRtReactorImp* CRtThreadManager::CreateNetworkReactor(int aType)
{
    if (aType != 1)
        return nullptr;
    utsname name{};
    if (uname(&name) == -1) {
        RT_LOG_ERROR("CRtThreadManager::CreateNetworkReactor, uname() failed!err=" << errno);
        return nullptr;
    }
    RT_LOG_INFO("enable select reactor.");
    return new CRtReactorSelect();
}

// Takes over aReactor: after Init the thread object owns it, so the failure path disposes of the
// thread and not of the reactor separately. aOutThread is written only on success.
RtResult CRtThreadManager::CreateReactorThread(int aType, IRtReactor* aReactor, CRtThread*& aOutThread)
{
    RT_ASSERTE_RETURN(aReactor, RT_ERROR_INVALID_ARG);
    RT_ASSERTE(!aOutThread);
    auto* thread = new CRtThreadReactor();
    thread->Init(aReactor);
    const RtResult rv = thread->Create(aType, CRtThread::TF_JOINABLE);
    if (rv != RT_OK) {
        thread->Destory(rv);
        return rv;
    }
    aOutThread = thread;
    return RT_OK;
}

RtResult CRtThreadManager::CreateUserTaskThread(CRtThread*& aOutThread, bool aWithTimerQueue, int aFlag)
{
    RT_ASSERTE(!aOutThread);
    CRtThread* thread = aWithTimerQueue ? static_cast<CRtThread*>(new CRtThreadTask())
                                        : static_cast<CRtThread*>(new CRtThreadTaskWithEventQueueOnly());
    const RtResult rv = thread->Create(CRtThread::TT_USER, aFlag);
    if (rv != RT_OK) {
        thread->Destory(rv);
        return rv;
    }
    aOutThread = thread;
    RT_LOG_INFO("CRtThreadManager::CreateUserTaskThread, threadid=" << thread->GetThreadId());
    return RT_OK;
}

// User and network threads go into the table for their type and into m_AllThreads; other types go
// into m_AllThreads alone. A second entry under the same id in a type table is refused before
// m_AllThreads is touched.
RtResult CRtThreadManager::RegisterThread(CRtThread* aThread)
{
    RT_ASSERTE_RETURN(aThread, RT_ERROR_INVALID_ARG);
    CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
    const RT_THREAD_ID id = aThread->GetThreadId();
    std::map<RT_THREAD_ID, CRtThread*>* table = nullptr;
    if (aThread->GetThreadType() == CRtThread::TT_USER)
        table = &m_UserThreads;
    else if (aThread->GetThreadType() == CRtThread::TT_NETWORK)
        table = &m_NetworkThreads;
    if (table) {
        if (table->count(id)) {
            RT_ASSERTE(false);
            return RT_ERROR_FOUND;
        }
        (*table)[id] = aThread;
    }
    m_AllThreads.emplace(id, aThread);
    return RT_OK;
}

RtResult CRtThreadManager::UnregisterThread(CRtThread* aThread)
{
    RT_ASSERTE_RETURN(aThread, RT_ERROR_INVALID_ARG);
    CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
    RT_LOG_DEBUG("CRtThreadManager::UnregisterThread, thread=" << static_cast<void*>(aThread)
                                                               << " this=" << static_cast<void*>(this));
    const int type = aThread->GetThreadType();
    if (type == CRtThread::TT_MAIN)
        return RT_OK;
    std::map<RT_THREAD_ID, CRtThread*>* table = nullptr;
    if (type == CRtThread::TT_USER)
        table = &m_UserThreads;
    else if (type == CRtThread::TT_NETWORK)
        table = &m_NetworkThreads;
    RtResult rv = RT_ERROR_NOT_FOUND;
    if (table) {
        auto it = table->find(aThread->GetThreadId());
        // The pointer must match as well as the id. The system may reuse a pthread id after a
        // thread has ended, and a late call for the old object must not remove the new one's
        // entry.
        if (it != table->end() && it->second == aThread) {
            table->erase(it);
            rv = RT_OK;
        }
    }
    auto all = m_AllThreads.find(aThread->GetThreadId());
    if (all != m_AllThreads.end() && all->second == aThread)
        m_AllThreads.erase(all);
    return rv;
}

// For threads known to be registered, since a missing entry trips the assertion. Where absence is
// normal, call GetThreadById with the own id, as RtScheduleOnCurrentThread does.
CRtThread* CRtThreadManager::GetCurrentThread()
{
    CRtThread* thread = GetThreadById(GetThreadSelfId());
    RT_ASSERTE(thread != nullptr);
    return thread;
}

// The lock covers the lookup, not the later use of the pointer: the caller must know that the
// thread object lives on.
CRtThread* CRtThreadManager::GetThreadById(RT_THREAD_ID aId)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
    auto it = m_AllThreads.find(aId);
    return it == m_AllThreads.end() ? nullptr : it->second;
}

void CRtThreadManager::GetNetworkThreads(std::vector<CRtThread*>& aOutThreads)
{
    RT_ASSERTE(aOutThreads.empty());
    CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
    for (const auto& entry : m_NetworkThreads)
        aOutThreads.push_back(entry.second);
}

bool CRtThreadManager::IsEqualCurrentThread(RT_THREAD_ID aId)
{
    return IsThreadEqual(aId, GetThreadSelfId());
}

bool CRtThreadManager::IsThreadEqual(RT_THREAD_ID aLeft, RT_THREAD_ID aRight)
{
    return pthread_equal(aLeft, aRight) != 0;
}

RT_THREAD_ID CRtThreadManager::GetThreadSelfId()
{
    return pthread_self();
}

// Copying under the lock lets callers stop and join without holding m_RegistryMutex, which a
// thread needs in order to unregister. The copy holds the same pointers, not new thread objects.
std::map<RT_THREAD_ID, CRtThread*> CRtThreadManager::CopyTable(const std::map<RT_THREAD_ID, CRtThread*>& aTable)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_RegistryMutex);
    return aTable;
}

// Sends the stop requests and returns without waiting; JoinAllThreads does the waiting. The main
// thread itself is not asked to stop.
RtResult CRtThreadManager::StopAllThreads()
{
    RT_ASSERTE_RETURN(MainThread_ && IsThreadEqual(MainThread_->GetThreadId(), GetThreadSelfId()),
                      RT_ERROR_FAILURE);
    for (const auto& entry : CopyTable(m_UserThreads))
        entry.second->Stop();
    for (const auto& entry : CopyTable(m_NetworkThreads))
        entry.second->Stop();
    return RT_OK;
}

RtResult CRtThreadManager::JoinAllThreads()
{
    RT_ASSERTE_RETURN(MainThread_ && IsThreadEqual(MainThread_->GetThreadId(), GetThreadSelfId()),
                      RT_ERROR_FAILURE);
    for (const auto& entry : CopyTable(m_NetworkThreads))
        entry.second->Join(500);
    for (const auto& entry : CopyTable(m_UserThreads))
        entry.second->Join(500);
    return RT_OK;
}

void CRtThreadManager::StopAndJoin(const std::map<RT_THREAD_ID, CRtThread*>& aThreads)
{
    // Stop reaches the whole group before the first Join, so the threads wind down side by side
    // instead of one after another.
    for (const auto& entry : aThreads)
        entry.second->Stop();
    for (const auto& entry : aThreads)
        entry.second->Join(500);
}

// Does nothing when not initialised, so an explicit call followed by the destructor is fine.
void CRtThreadManager::Uninitialize()
{
    if (!m_bInitialized.load())
        return;
    RT_ASSERTE_RETURN_VOID(MainThread_ && IsThreadEqual(MainThread_->GetThreadId(), GetThreadSelfId()));
    // User threads end first: what their last turns release (a proxy whose deletion travels to its
    // network thread, say) still finds the network threads running.
    StopAndJoin(CopyTable(m_UserThreads));
    StopAndJoin(CopyTable(m_NetworkThreads));
    // The singletons go once no thread runs: a deletion still on its way (a proxy connector
    // leaving the proxy manager's observers) finds them.
    CRtCleanUpBase::CleanupAll();
    // The tables are copied afresh here, so a thread that has unregistered since the joins is not
    // touched again.
    for (const auto& entry : CopyTable(m_UserThreads))
        entry.second->Destory(RT_OK);
    for (const auto& entry : CopyTable(m_NetworkThreads))
        entry.second->Destory(RT_OK);
    if (MainThread_)
        MainThread_->Destory(RT_OK);
    m_bInitialized.store(false);
    MainThread_ = nullptr;
    m_pDefaultNetworkThread = nullptr;
}
