#pragma once
// The process-wide asynchronous host-name resolver: answers from a short-lived cache, or
// resolves on a thread of its own and tells each waiting observer on the observer's thread.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDnsRecord.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtTimerWrapper.h"

#include <list>
#include <map>
#include <vector>

class CRtThread;

class CRtDnsManager : public IRtEvent, public CRtTimerWrapperSink {
public:
    static CRtDnsManager* Instance() { return CRtSingletonT<CRtDnsManager>::Instance(); }

    // 0 with a resolved record from the cache; 10010 when a lookup is under way and aObserver
    // (if any) will be told on aThreadListener (the calling thread when null) through
    // OnObserve("DnsManager", int* result); 10001 when no lookup could be started.
    RtResult AsyncResolve(CRtAutoPtr<CRtDnsRecord>& aRecord, const CRtString& aHostName,
                          IRtObserver* aObserver = nullptr, bool aBypassCache = false,
                          CRtThread* aThreadListener = nullptr);
    RtResult RemoveObserver(IRtObserver* aObserver);

    // The resolver loop, run on the resolver thread (the manager is never deleted by its queue).
    RtResult OnEventFire() override;
    void OnEventDone() override {}
    // Purges cache entries older than three seconds.
    void OnTimer(CRtTimerWrapper* aId) override;

    ~CRtDnsManager() override;

private:
    friend class CRtSingletonT<CRtDnsManager>;
    CRtDnsManager();

    class CObserverAndListener : public IRtEvent {
    public:
        CObserverAndListener(CRtDnsManager* aDnsManager, IRtObserver* aObserver, CRtThread* aThreadListener,
                             int aError, const CRtString& aHostName);
        RtResult OnEventFire() override;

        CRtDnsManager* m_pDnsManager;
        IRtObserver* m_pObserver;
        CRtThread* m_pThreadListener;
        int m_nError;
        CRtString m_strHostName;
    };

    RtResult FindInCache_l(const CRtString& aHostName, CRtAutoPtr<CRtDnsRecord>& aRecord);
    int BeginResolve_l(CRtDnsRecord* aRecord);
    RtResult SpawnDnsThread_l();
    int DoGetHostByName_l(CRtDnsRecord* aRecord);
    void Resolved_l(CRtDnsRecord* aRecord, int aError, bool aNotify);
    RtResult TryAddObserver_l(IRtObserver* aObserver, CRtThread* aThreadListener, const CRtString& aHostName);
    void NotifyObservers_l(int aError, const CRtString& aHostName);
    RtResult CancelPurgeTimer();
    void Shutdown();

    std::map<CRtString, CRtAutoPtr<CRtDnsRecord>> m_CacheRecords;
    std::list<CRtAutoPtr<CRtDnsRecord>> m_PendingRecords;
    std::vector<CObserverAndListener> m_Observers;
    CRtMutexThread m_Mutex;
    CRtThread* m_pThreadDNS = nullptr;
    CRtTimerWrapper m_TimerPurge;
    CRtThread* m_pThreadPurge = nullptr;
    CRtThread* m_pThreadNetwork = nullptr;
};
