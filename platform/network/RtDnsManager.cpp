/*
 * Resolves host names on one resolver thread and keeps finished records in a cache for a few
 * seconds. AsyncResolve answers from the cache, or puts a record into m_PendingRecords, posts the
 * manager as an event and registers the observer. The resolver thread drains that list in
 * OnEventFire, moves each record to the cache and tells the observers waiting for its name,
 * directly or by an event posted to their thread. m_Mutex guards the lists and the cache; methods
 * ending in _l are called with it held, and DoGetHostByName_l and NotifyObservers_l release it for
 * their slow or foreign calls.
 */
#include "platform/network/RtDnsManager.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/ThreadSwitch.h"

#include <netdb.h>

#include <cerrno>
#include <vector>

namespace {
const CRtTimeValue kPurgeInterval(3);
// An entry goes at the first purge that finds it older than this. With purges every three seconds,
// one resolved half a second after a purge is 2.5 seconds old at the next and stays, then 5.5 at
// the one after and is erased.
const CRtTimeValue kCacheAge(3);

CRtThread* CallingThread()
{
    return CRtThreadManager::Instance()->GetThreadById(CRtThreadManager::GetThreadSelfId());
}
}  // namespace

// One class serves as both list entry and posted event: in m_Observers the error stays 0, while
// the event carries the real result to the listener's thread.
CRtDnsManager::CObserverAndListener::CObserverAndListener(CRtDnsManager* aDnsManager, IRtObserver* aObserver,
                                                          CRtThread* aThreadListener, int aError,
                                                          const CRtString& aHostName)
    : m_pDnsManager(aDnsManager),
      m_pObserver(aObserver),
      m_pThreadListener(aThreadListener),
      m_nError(aError),
      m_strHostName(aHostName)
{
    RT_ASSERTE(m_pDnsManager);
    RT_ASSERTE(m_pObserver);
    RT_ASSERTE(m_pThreadListener);
}

// Removing the observer doubles as the test that it still waits, so a RemoveObserver call made
// while this event was queued stops the notification.
RtResult CRtDnsManager::CObserverAndListener::OnEventFire()
{
    RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_pThreadListener->GetThreadId()));
    // The observer may have withdrawn meanwhile.
    if (m_pDnsManager->RemoveObserver(m_pObserver) != RT_OK)
        return RT_OK;
    m_pObserver->OnObserve("DnsManager", &m_nError);
    return RT_OK;
}

CRtDnsManager::CRtDnsManager()
{
    m_pThreadNetwork = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    RT_ASSERTE(m_pThreadNetwork);
    RT_LOG_DEBUG("CRtDnsManager::CRtDnsManager" << " this=" << static_cast<void*>(this));
    if (m_TimerPurge.Schedule(this, kPurgeInterval, 0) == RT_OK)
        m_pThreadPurge = CallingThread();
}

CRtDnsManager::~CRtDnsManager()
{
    Shutdown();
}

RtResult CRtDnsManager::AsyncResolve(CRtAutoPtr<CRtDnsRecord>& aRecord, const CRtString& aHostName,
                                     IRtObserver* aObserver, bool aBypassCache, CRtThread* aThreadListener)
{
    RT_LOG_INFO("CRtDnsManager::AsyncResolve, aHostName=" << aHostName << " aObserver="
                                                          << static_cast<void*>(aObserver) << " aBypassCache="
                                                          << aBypassCache << " aThreadListener="
                                                          << static_cast<void*>(aThreadListener));
    RT_ASSERTE(!aRecord.Get());
    // Held until the observer is registered. The resolver needs this mutex to finish a record, so
    // it cannot notify between the start of the lookup and TryAddObserver_l and leave this
    // observer waiting.
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    // A cached failure also falls through to a new lookup, since only RT_OK ends the search here.
    // A bypass skips just this read; its result still replaces the cached entry.
    if (!aBypassCache && FindInCache_l(aHostName, aRecord) == RT_OK)
        return RT_OK;

    CRtAutoPtr<CRtDnsRecord> record(new CRtDnsRecord(aHostName));
    if (BeginResolve_l(record.Get()) != 0) {
        // Resolved_l expects a record in processing and takes it off the pending list. It is told
        // not to notify, because the caller gets the failure as the return value.
        record->m_State = CRtDnsRecord::RSV_PROCESSING;
        Resolved_l(record.Get(), RT_ERROR_FAILURE, false);
        return RT_ERROR_FAILURE;
    }
    TryAddObserver_l(aObserver, aThreadListener, aHostName);
    return RT_ERROR_WOULD_BLOCK;
}

RtResult CRtDnsManager::FindInCache_l(const CRtString& aHostName, CRtAutoPtr<CRtDnsRecord>& aRecord)
{
    RT_ASSERTE(!aRecord.Get());
    auto it = m_CacheRecords.find(aHostName);
    if (it == m_CacheRecords.end())
        return RT_ERROR_NOT_FOUND;
    CRtDnsRecord* record = it->second.Get();
    RT_ASSERTE_RETURN(record, RT_ERROR_NOT_FOUND);
    RT_ASSERTE(aHostName == record->m_strHostName);
    switch (record->GetState()) {
    case CRtDnsRecord::RSV_SUCCESS:
        aRecord = record;
        return RT_OK;
    case CRtDnsRecord::RSV_FAILED:
        return RT_ERROR_NETWORK_DNS_FAILURE;
    default:
        RT_LOG_ERROR("CRtDnsManager::FindInCache_l, error state in m_CacheRecords aHostName="
                     << aHostName << " aRecord=" << static_cast<void*>(record) << " state=" << int(record->GetState()));
        RT_ASSERTE(false);
        return RT_ERROR_OUT_OF_MEMORY;
    }
}

int CRtDnsManager::BeginResolve_l(CRtDnsRecord* aRecord)
{
    RT_ASSERTE_RETURN(aRecord, -999);
    // A second request for a name joins the pending lookup: its new record is dropped and its
    // observer waits for the first one's result.
    for (const auto& pending : m_PendingRecords) {
        if (pending->m_strHostName == aRecord->m_strHostName)
            return 0;  // its waiters are told when that lookup finishes
    }
    m_PendingRecords.emplace_back(aRecord);
    if (!m_pThreadDNS && SpawnDnsThread_l() != RT_OK)
        return -1;
    return m_pThreadDNS->GetEventQueue()->PostEvent(this) == RT_OK ? 0 : -1;
}

RtResult CRtDnsManager::SpawnDnsThread_l()
{
    RT_ASSERTE(!m_pThreadDNS);
    // Joinable, because Shutdown waits for the thread with Join.
    const RtResult rv = CRtThreadManager::CreateUserTaskThread(m_pThreadDNS, false, CRtThread::TF_JOINABLE);
    if (rv != RT_OK) {
        m_pThreadDNS = nullptr;
        RT_LOG_ERROR("CRtDnsManager::SpawnDnsThread_l, create DNS thread failed!");
        return rv;
    }
    RT_LOG_INFO("CRtDnsManager::SpawnDnsThread_l, create DNS thread.");
    return RT_OK;
}

RtResult CRtDnsManager::OnEventFire()
{
    RT_ASSERTE(m_pThreadDNS && CRtThreadManager::IsEqualCurrentThread(m_pThreadDNS->GetThreadId()));
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    while (!m_PendingRecords.empty()) {
        // The record stays in the list during its lookup, so that a request for the same name in
        // that time joins it instead of starting another.
        CRtAutoPtr<CRtDnsRecord> record = m_PendingRecords.front();
        const int error = DoGetHostByName_l(record.Get());
        Resolved_l(record.Get(), error, true);
    }
    return RT_OK;
}

int CRtDnsManager::DoGetHostByName_l(CRtDnsRecord* aRecord)
{
    RT_ASSERTE_RETURN(aRecord, RT_ERROR_INVALID_ARG);
    RT_ASSERTE(aRecord->GetState() == CRtDnsRecord::RSV_IDLE);
    aRecord->m_State = CRtDnsRecord::RSV_PROCESSING;
    aRecord->ClearAnswer();
    const CRtString name = aRecord->m_strHostName;

    // The lookup can block for long, so it runs unlocked and other requests go on meanwhile. The
    // record is not in the cache yet, so no user of the cache sees it half filled.
    m_Mutex.UnLock();
    hostent entry{};
    hostent* result = nullptr;
    int hostError = 0;
    std::vector<char> scratch(8192);
    int rv = 0;
    // ERANGE means that the buffer was too small. It doubles from 8192 bytes to at most 1048576,
    // which takes seven steps; if that is still too small, ERANGE becomes the error.
    while ((rv = ::gethostbyname_r(name.c_str(), &entry, scratch.data(), scratch.size(), &result, &hostError)) ==
               ERANGE &&
           scratch.size() < (1u << 20))
        scratch.resize(scratch.size() * 2);
    int error = 0;
    if (rv == 0 && result && result->h_addrtype == AF_INET) {
        // The entry points into scratch, so its strings and addresses must be copied before this
        // function returns.
        aRecord->CopyHostent(result);
    } else {
        // The resolver reports through its own code; no code at all still means failure.
        error = rv != 0 ? rv : (hostError != 0 ? hostError : EADDRNOTAVAIL);
        RT_LOG_ERROR("CRtDnsManager::DoGetHostByName_l, gethostbyname() failed. host=" << name << " err=" << error);
    }
    m_Mutex.Lock();
    return error;
}

void CRtDnsManager::Resolved_l(CRtDnsRecord* aRecord, int aError, bool aNotify)
{
    RT_ASSERTE_RETURN_VOID(aRecord);
    RT_ASSERTE(aRecord->GetState() == CRtDnsRecord::RSV_PROCESSING);
    RT_LOG_INFO("CRtDnsManager::Resolved_l, pRecord=" << static_cast<void*>(aRecord) << " hostname="
                                                      << aRecord->m_strHostName << " aError=" << aError);
    aRecord->m_State = aError != 0 ? CRtDnsRecord::RSV_FAILED : CRtDnsRecord::RSV_SUCCESS;
    aRecord->m_tvResolve = CRtMonotonicClock::Now();
    // Holds the record, and with it the host name passed below, while NotifyObservers_l runs
    // unlocked and a purge may erase the cache entry.
    CRtAutoPtr<CRtDnsRecord> keep(aRecord);
    m_CacheRecords[aRecord->m_strHostName] = aRecord;

    bool found = false;
    for (auto it = m_PendingRecords.begin(); it != m_PendingRecords.end(); ++it) {
        if (it->Get() == aRecord) {
            m_PendingRecords.erase(it);
            found = true;
            break;
        }
    }
    if (!found) {
        RT_LOG_ERROR("CRtDnsManager::Resolved_l, can't find pending. maybe it's removed due to Sync and Aysnc "
                     "resolve the same hostname. hsotname"
                     << aRecord->m_strHostName);
        RT_ASSERTE(false);
    }
    if (aNotify)
        NotifyObservers_l(aError, aRecord->m_strHostName);
}

RtResult CRtDnsManager::TryAddObserver_l(IRtObserver* aObserver, CRtThread* aThreadListener,
                                         const CRtString& aHostName)
{
    if (!aObserver)
        return RT_ERROR_INVALID_ARG;
    if (!aThreadListener)
        aThreadListener = CallingThread();
    RT_ASSERTE_RETURN(aThreadListener, RT_ERROR_INVALID_ARG);
    // Entries are matched by observer alone, so one observer has at most one entry; a second
    // registration is refused even for another name, and the first stays.
    for (const auto& entry : m_Observers) {
        if (entry.m_pObserver == aObserver) {
            RT_LOG_WARN("CRtDnsManager::TryAddObserver_l, observer already exist. aObserver="
                        << static_cast<void*>(aObserver) << " aThreadListener=" << static_cast<void*>(aThreadListener));
            return RT_ERROR_FOUND;
        }
    }
    m_Observers.emplace_back(this, aObserver, aThreadListener, 0, aHostName);
    return RT_OK;
}

void CRtDnsManager::NotifyObservers_l(int aError, const CRtString& aHostName)
{
    if (m_Observers.empty())
        return;
    // Observers may register or withdraw once the mutex is released, which would invalidate
    // iterators into m_Observers, so the loop walks a copy.
    const std::vector<CObserverAndListener> observers = m_Observers;
    m_Mutex.UnLock();
    for (const auto& entry : observers) {
        if (entry.m_strHostName != aHostName)
            continue;
        if (CRtThreadManager::IsEqualCurrentThread(entry.m_pThreadListener->GetThreadId())) {
            int error = aError;
            if (RemoveObserver(entry.m_pObserver) == RT_OK)
                entry.m_pObserver->OnObserve("DnsManager", &error);
        } else if (IRtEventQueue* queue = entry.m_pThreadListener->GetEventQueue()) {
            // The registration stays until the event fires, so that the observer can still
            // withdraw.
            queue->PostEvent(
                new CObserverAndListener(this, entry.m_pObserver, entry.m_pThreadListener, aError, aHostName));
        }
    }
    m_Mutex.Lock();
}

RtResult CRtDnsManager::RemoveObserver(IRtObserver* aObserver)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    for (auto it = m_Observers.begin(); it != m_Observers.end(); ++it) {
        if (it->m_pObserver == aObserver) {
            m_Observers.erase(it);
            return RT_OK;
        }
    }
    return RT_ERROR_NOT_FOUND;
}

void CRtDnsManager::OnTimer(CRtTimerWrapper*)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    const CRtTimeValue now = CRtMonotonicClock::Now();
    for (auto it = m_CacheRecords.begin(); it != m_CacheRecords.end();) {
        const CRtDnsRecord::State state = it->second->GetState();
        const bool finished = state == CRtDnsRecord::RSV_SUCCESS || state == CRtDnsRecord::RSV_FAILED;
        if (finished && now - it->second->m_tvResolve > kCacheAge)
            it = m_CacheRecords.erase(it);
        else
            ++it;
    }
}

RtResult CRtDnsManager::CancelPurgeTimer()
{
    return m_TimerPurge.Cancel();
}

void CRtDnsManager::Shutdown()
{
    // The purge timer lives in its thread's queue: cancel it there before the manager goes.
    if (m_pThreadPurge && m_TimerPurge.IsScheduled()) {
        if (CRtThreadManager::IsEqualCurrentThread(m_pThreadPurge->GetThreadId()))
            CancelPurgeTimer();
        else
            CThreadSwitch::SwitchToThreadSyn(Function::Bind(this, &CRtDnsManager::CancelPurgeTimer),
                                             m_pThreadPurge->GetThreadId());
    }
    CRtThread* resolver = nullptr;
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        // Taken out under the mutex but stopped without it: the resolver needs the mutex to finish
        // its loop, so joining while holding it would block both threads.
        resolver = m_pThreadDNS;
        m_pThreadDNS = nullptr;
    }
    // The manager is the resolver thread's event: wait until that thread no longer runs it.
    if (resolver) {
        resolver->Stop();
        resolver->Join();
        resolver->Destory(RT_OK);
    }
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    m_Observers.clear();
    m_PendingRecords.clear();
    m_CacheRecords.clear();
}
