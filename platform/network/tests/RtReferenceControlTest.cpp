/*
 * Tests object lifetime: reference counts with a locking and a non-locking mutex type, deletion
 * put off to a timer, the smart pointer built on the counts, singletons and their clean-up, and
 * the mutexes. The helper classes add one to an int of the test when they are destroyed, which
 * shows both when and how often that happens. A put-off deletion waits in the timer queue of the
 * thread that released last, and the tests fire that queue by hand.
 */
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimerQueueBase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

template <class Mutex>
class Counted : public CRtReferenceControlT<Mutex> {
public:
    explicit Counted(int* aDestroyed) : m_pDestroyed(aDestroyed) {}
    ~Counted() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

// Like Counted, but the last release only schedules the deletion, so the int has to stay alive
// until the timers have been fired.
template <class Mutex>
class TimerDeleted : public CRtReferenceControlTimerDeleteT<Mutex> {
public:
    explicit TimerDeleted(int* aDestroyed) : m_pDestroyed(aDestroyed) {}
    ~TimerDeleted() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

template <class T>
class ReferenceFlavourTest : public ::testing::Test {};
using Flavours = ::testing::Types<CRtMutexThread, CRtMutexNullSingleThread>;
// Each TYPED_TEST of this suite runs once per mutex type, so both types must give the same counts.
TYPED_TEST_SUITE(ReferenceFlavourTest, Flavours);

// Returns how many timers fired, which lets a test tell "nothing was scheduled" (0) from "one
// deletion ran" (1).
int FireMainThreadTimers()
{
    CRtThread* main = CRtThreadManager::Instance()->GetMainThread();
    return static_cast<CRtTimerQueueBase*>(main->GetTimerQueue())->CheckExpire();
}

}  // namespace

TYPED_TEST(ReferenceFlavourTest, LastReleaseDestroysOnce)
{
    int destroyed = 0;
    auto* object = new Counted<TypeParam>(&destroyed);
    // A new object starts at 0, not 1: creating it does not count as holding it, so the first
    // owner has to add a reference.
    EXPECT_EQ(object->GetReference(), 0u);
    EXPECT_EQ(object->AddReference(), 1u);
    EXPECT_EQ(object->AddReference(), 2u);
    EXPECT_EQ(object->ReleaseReference(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->ReleaseReference(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(ReferenceFlavourTest, TimerDeleteWaitsForTheReleasingThreadsNextTimerCheck)
{
    int destroyed = 0;
    auto* object = new TimerDeleted<TypeParam>(&destroyed);
    object->AddReference();
    // The count is 0 but the object still exists, as destroyed shows. The test body runs on the
    // main thread, so it is that thread's queue which holds the deletion.
    EXPECT_EQ(object->ReleaseReference(), 0u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(FireMainThreadTimers(), 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(RtReferenceControlTest, ConcurrentReleasesDestroyExactlyOnce)
{
    // Many rounds give the two releases a fair chance to overlap. The plain int may be read
    // because both threads have been joined by then.
    for (int round = 0; round < 200; ++round) {
        int destroyed = 0;
        auto* object = new Counted<CRtMutexThread>(&destroyed);
        object->AddReference();
        object->AddReference();
        std::thread a([&] { object->ReleaseReference(); });
        std::thread b([&] { object->ReleaseReference(); });
        a.join();
        b.join();
        ASSERT_EQ(destroyed, 1);
    }
}

TEST(RtReferenceControlTest, TimerDeleteOnAThreadWithoutTimerQueueKeepsTheObject)
{
    int destroyed = 0;
    auto* object = new TimerDeleted<CRtMutexThread>(&destroyed);
    object->AddReference();
    const uint64_t assertsBefore = RtGetAssertFailedCount();
    // A bare std::thread has no timer queue of this library. The object is then kept: it is
    // neither deleted on the spot nor handed to the main thread's queue, and no assertion is
    // counted.
    std::thread foreign([&] { object->ReleaseReference(); });
    foreign.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(FireMainThreadTimers(), 0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(RtGetAssertFailedCount(), assertsBefore);
    // No deletion was scheduled, so the test has to free the object itself.
    delete object;
}

TEST(RtReferenceControlTest, SecondLaunchIsRefused)
{
    struct Owner {};
    auto* owner = new Owner;
    // The timer deletes owner, so the test must not; helper stays in scope until the timer has
    // fired.
    CRtTimerDeleteT<Owner> helper(owner);
    EXPECT_EQ(helper.Launch(), RT_OK);
    EXPECT_EQ(helper.Launch(), RT_ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(FireMainThreadTimers(), 1);  // one deletion scheduled, not two
}

namespace {
class Node : public CRtReferenceControlT<CRtMutexThread> {
public:
    explicit Node(int* aDestroyed) : m_pDestroyed(aDestroyed) {}
    ~Node() override { ++*m_pDestroyed; }
    // Destroying a node releases the next one, which is what makes the order of steps in an
    // assignment matter.
    CRtAutoPtr<Node> m_Next;

private:
    int* m_pDestroyed;
};
}  // namespace

TEST(RtAutoPtrTest, AssignmentTakesTheNewReferenceFirst)
{
    int destroyed = 0;
    CRtAutoPtr<Node> head(new Node(&destroyed));
    head->m_Next = new Node(&destroyed);
    Node* second = head->m_Next.Get();
    EXPECT_EQ(second->GetReference(), 1u);

    // Releasing first would take the count from 1 to 0 and destroy the node that is about to be
    // assigned.
    head = head.Get();  // self-assignment changes nothing
    EXPECT_EQ(head->GetReference(), 1u);

    // The new reference takes second from 1 to 2, then the old head dies and its m_Next brings it
    // back to 1. In the other order, second would be destroyed together with the old head before
    // it was taken.
    head = second;  // reachable only through the old head
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(head.Get(), second);
    EXPECT_EQ(second->GetReference(), 1u);

    CRtAutoPtr<Node> copy(head);
    EXPECT_EQ(second->GetReference(), 2u);
    copy = nullptr;
    head = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(RtAutoPtrTest, ArrowOnEmptyPointerIsLoggedAsAssertion)
{
    CRtAutoPtr<Node> empty;
    const uint64_t before = RtGetAssertFailedCount();
    // An empty pointer gives back null and counts a failed assertion; it does not end the process.
    EXPECT_EQ(empty.operator->(), nullptr);
    EXPECT_EQ(RtGetAssertFailedCount(), before + 1);
}

namespace {
std::vector<std::string>& DestructionOrder()
{
    static std::vector<std::string> order;
    return order;
}
struct Inner {
    ~Inner() { DestructionOrder().push_back("inner"); }
};
struct Outer {
    // Instance is entered for Inner while the call for Outer is still running. Inner must then
    // count as the newer of the two, although its constructor finishes first, so it is destroyed
    // before Outer.
    Outer() { CRtSingletonT<Inner>::Instance(); }
    ~Outer() { DestructionOrder().push_back("outer"); }
};
struct Shared {
    Shared() { ++s_created; }
    static inline std::atomic<int> s_created{0};
};
}  // namespace

TEST(RtSingletonTest, NestedSingletonsAreDestroyedNewestFirst)
{
    Outer* outer = CRtSingletonT<Outer>::Instance();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(CRtSingletonT<Outer>::Instance(), outer);
    CRtCleanUpBase::CleanupAll();
    EXPECT_EQ(DestructionOrder(), (std::vector<std::string>{"inner", "outer"}));
}

TEST(RtSingletonTest, ConcurrentFirstUseCreatesOneInstance)
{
    CRtThreadManager::Instance();
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes its own element and the vector never moves; no
    // lock is needed.
    std::vector<Shared*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = CRtSingletonT<Shared>::Instance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Shared::s_created.load(), 1);
    for (Shared* s : seen)
        EXPECT_EQ(s, seen[0]);
}

TEST(RtMutexTest, RecursiveMutexNestsOnOneThread)
{
    CRtMutexThreadRecursive mutex;
    ASSERT_EQ(mutex.Lock(), RT_OK);
    ASSERT_EQ(mutex.Lock(), RT_OK);
    EXPECT_EQ(mutex.UnLock(), RT_OK);
    EXPECT_EQ(mutex.UnLock(), RT_OK);
    CRtMutexThread plain;
    {
        CRtMutexGuardT<CRtMutexThread> guard(plain);
        // Tried from a second thread while the guard holds the mutex; a result other than 0 means
        // it was not obtained.
        std::thread other([&] { EXPECT_NE(pthread_mutex_trylock(&plain.GetMutexType()), 0); });
        other.join();
    }
    // The guard's scope has ended, so the lock can be had again. This successful try takes it,
    // which is why UnLock has to follow.
    EXPECT_EQ(pthread_mutex_trylock(&plain.GetMutexType()), 0);
    plain.UnLock();
}
