/*
 * Checks the DNS manager's lookups, cache and observers, with the test's own thread acting as the
 * main thread. AsyncResolve either returns RT_OK with a cached record, or returns
 * RT_ERROR_WOULD_BLOCK and has the observer told later on the thread that asked. Calls meant for
 * the main thread arrive only while PumpMainUntil runs its event queue. The manager is a
 * singleton, so tests that begin by expecting a pending lookup need the name not to be cached yet.
 */
#include "platform/network/RtDnsManager.h"
#include "platform/network/RtEventQueueUsingConditionVariable.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimerQueueBase.h"
#include "platform/network/ThreadSwitch.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <atomic>
#include <cstdlib>

namespace {

// The numbers are atomic because the callback may run on the user thread while the test thread
// polls them. The call count goes up last, so whoever sees the new count also sees the topic,
// result and thread written before it.
class Observer : public IRtObserver {
public:
    void OnObserve(const char* aTopic, void* aData) override
    {
        m_strTopic = aTopic;
        // The data points to an int with the outcome, which the tests expect to be 0 for a
        // resolved name and something else for a failed one.
        m_nResult = *static_cast<int*>(aData);
        m_Tid = pthread_self();
        ++m_nCalls;
    }
    std::string m_strTopic;
    std::atomic<int> m_nResult{-1};
    std::atomic<pthread_t> m_Tid{};
    std::atomic<int> m_nCalls{0};
};

class RtDnsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
        m_pMain = CRtThreadManager::Instance()->GetMainThread();
        m_pDns = CRtDnsManager::Instance();
    }

    // The main thread's loop is ours to run: pump its events until the condition holds.
    bool PumpMainUntil(const std::function<bool()>& aCondition)
    {
        auto* queue = dynamic_cast<CRtEventQueueUsingConditionVariable*>(m_pMain->GetEventQueue());
        // The wait for events is bounded, so the condition is looked at again even when the main
        // queue stays empty, as when the last call expected is the user thread's.
        const CRtTimeValue slice(int64_t(0), int64_t(10000));
        return WaitUntil([&] {
            CRtEventQueueBase::EventsType events;
            if (queue->PopOrWaitPendingEvents(events, &slice) == RT_OK)
                queue->ProcessEvents(events);
            return aCondition();
        });
    }

    // Asks the system resolver directly, to have an address to compare the manager's answer with.
    // Returns 0 if the lookup fails.
    uint32_t SystemAddressOf(const char* aName)
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* result = nullptr;
        if (getaddrinfo(aName, nullptr, &hints, &result) != 0)
            return 0;
        // Takes the first IPv4 entry, in network byte order, and copies it out before the list is
        // freed.
        const uint32_t address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(result);
        return address;
    }

    VirtualClock m_Clock;
    CRtThread* m_pMain = nullptr;
    CRtDnsManager* m_pDns = nullptr;
};

// Gives Function::Bind an object and a method, so that AsyncResolve can be called on another
// thread. It has to be called there because the observer is told on the thread that asked.
class ResolveOnThread {
public:
    RtResult Resolve(CRtDnsManager* aDns, IRtObserver* aObserver)
    {
        // Dropped on return, as the caller only needs the result code.
        CRtAutoPtr<CRtDnsRecord> record;
        return aDns->AsyncResolve(record, "localhost", aObserver);
    }
};

}  // namespace

TEST_F(RtDnsManagerTest, WaitersOfOneNameAreToldOnceOnTheirOwnThreads)
{
    CRtThread* user = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(user, true), RT_OK);
    Observer onMain, onUser;
    CRtAutoPtr<CRtDnsRecord> record;
    EXPECT_EQ(m_pDns->AsyncResolve(record, "localhost", &onMain), RT_ERROR_WOULD_BLOCK);
    EXPECT_EQ(record.Get(), nullptr);
    ResolveOnThread resolver;
    // The switch is synchronous, so the user thread's result code is known here and decides below
    // whether onUser has a call to wait for.
    const RtResult onUserResult = CThreadSwitch::SwitchToThreadSyn(
        Function::Bind(&resolver, &ResolveOnThread::Resolve, m_pDns, static_cast<IRtObserver*>(&onUser)),
        user->GetThreadId());
    // Either the lookup was still pending, or it was already cached (then nobody is told).
    ASSERT_TRUE(onUserResult == RT_ERROR_WOULD_BLOCK || onUserResult == RT_OK);

    ASSERT_TRUE(PumpMainUntil([&] {
        // A cached answer never calls onUser, so waiting for it in that case would run until the
        // time limit.
        return onMain.m_nCalls.load() == 1 && (onUserResult == RT_OK || onUser.m_nCalls.load() == 1);
    }));
    EXPECT_EQ(onMain.m_strTopic, "DnsManager");
    EXPECT_EQ(onMain.m_nResult.load(), 0);
    EXPECT_TRUE(pthread_equal(onMain.m_Tid.load(), pthread_self()));
    if (onUserResult == RT_ERROR_WOULD_BLOCK) {
        EXPECT_EQ(onUser.m_nResult.load(), 0);
        EXPECT_TRUE(pthread_equal(onUser.m_Tid.load(), user->GetThreadId()));
    }

    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost"), RT_OK);
    ASSERT_NE(record.Get(), nullptr);
    ASSERT_FALSE(record->begin().empty());
    EXPECT_EQ(record->begin().front(), SystemAddressOf("localhost"));
    EXPECT_EQ(onMain.m_nCalls.load(), 1);
    // The loop has to end and the thread be joined before the thread object is destroyed.
    user->Stop();
    user->Join();
    user->Destory(RT_OK);
}

TEST_F(RtDnsManagerTest, WithdrawnObserverIsNotCalled)
{
    Observer withdrawn, staying;
    CRtAutoPtr<CRtDnsRecord> record;
    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost", &withdrawn), RT_ERROR_WOULD_BLOCK);
    // The main queue has not been pumped since the lookup began, so no call can have reached the
    // observer yet. The second removal finds nothing, which shows that the first took it out.
    EXPECT_EQ(m_pDns->RemoveObserver(&withdrawn), RT_OK);
    EXPECT_EQ(m_pDns->RemoveObserver(&withdrawn), RT_ERROR_NOT_FOUND);
    // Bypassing the cache always waits for a lookup, whether or not the first one finished.
    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost", &staying, true), RT_ERROR_WOULD_BLOCK);
    // Silence cannot be waited for, so the second observer's call marks the point at which the
    // first one's count is checked.
    ASSERT_TRUE(PumpMainUntil([&] { return staying.m_nCalls.load() == 1; }));
    EXPECT_EQ(withdrawn.m_nCalls.load(), 0);
}

TEST_F(RtDnsManagerTest, FailedNameIsReportedAndLookedUpAgainNextTime)
{
    Observer observer;
    CRtAutoPtr<CRtDnsRecord> record;
    ASSERT_EQ(m_pDns->AsyncResolve(record, "no-such-host.invalid", &observer), RT_ERROR_WOULD_BLOCK);
    ASSERT_TRUE(PumpMainUntil([&] { return observer.m_nCalls.load() == 1; }));
    // The exact error depends on the system resolver, so only a non-zero value is asked for.
    EXPECT_NE(observer.m_nResult.load(), 0);
    // A cached failure does not answer 20007: a new lookup starts.
    EXPECT_EQ(m_pDns->AsyncResolve(record, "no-such-host.invalid", &observer), RT_ERROR_WOULD_BLOCK);
    EXPECT_EQ(record.Get(), nullptr);
    ASSERT_TRUE(PumpMainUntil([&] { return observer.m_nCalls.load() == 2; }));
}

TEST_F(RtDnsManagerTest, CacheLivesAtMostSixSecondsAndBypassLooksUpAgain)
{
    Observer observer;
    CRtAutoPtr<CRtDnsRecord> record;
    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost", &observer), RT_ERROR_WOULD_BLOCK);
    ASSERT_TRUE(PumpMainUntil([&] { return observer.m_nCalls.load() == 1; }));
    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost"), RT_OK);
    // Kept only to compare addresses later and never dereferenced, since the manager may let the
    // record go.
    CRtDnsRecord* first = record.Get();
    record = nullptr;

    CRtAutoPtr<CRtDnsRecord> bypassed;
    // The bypass flag makes this call wait for a new lookup although the cached record is still
    // fresh.
    EXPECT_EQ(m_pDns->AsyncResolve(bypassed, "localhost", &observer, true), RT_ERROR_WOULD_BLOCK);
    ASSERT_TRUE(PumpMainUntil([&] { return observer.m_nCalls.load() == 2; }));
    ASSERT_EQ(m_pDns->AsyncResolve(record, "localhost"), RT_OK);
    EXPECT_NE(record.Get(), first);  // the new outcome replaced the cached record
    record = nullptr;

    // The purge runs every 3 s on the manager's thread (here the main thread).
    auto* timers = static_cast<CRtTimerQueueBase*>(m_pMain->GetTimerQueue());
    m_Clock.Advance(CRtTimeValue(3));
    // The main thread's loop does not turn by itself here, so the due purge timer is fired by
    // hand.
    timers->CheckExpire();
    EXPECT_EQ(m_pDns->AsyncResolve(record, "localhost"), RT_OK);  // exactly 3 s old: kept
    record = nullptr;
    // Another 3 s make the record 6 s old, so this purge removes it, and the call below has to
    // start the third lookup instead of returning RT_OK.
    m_Clock.Advance(CRtTimeValue(3));
    timers->CheckExpire();
    EXPECT_EQ(m_pDns->AsyncResolve(record, "localhost", &observer), RT_ERROR_WOULD_BLOCK);
    ASSERT_TRUE(PumpMainUntil([&] { return observer.m_nCalls.load() == 3; }));
}
