/*
 * Checks how a bound call reaches another thread and who owns the functor afterwards. The caller
 * has to delete it only when no thread has the given id; a target that exists but was stopped
 * refuses the call and still disposes of the functor. Target records the arguments and the thread
 * it was called with.
 */
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/ThreadSwitch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Target : public CRtReferenceControlT<CRtMutexThread> {
public:
    RtResult Combine(int aNumber, const char* aText, std::string aOwned, double aFactor)
    {
        // The factor is stored times ten and cut to an int, so 1.5 shows as 15.
        m_strSeen = std::to_string(aNumber) + ":" + aText + ":" + aOwned + ":" + std::to_string(int(aFactor * 10));
        m_Tid = pthread_self();
        return aNumber * 2;
    }
    RtResult Zero() { return RT_OK; }
    std::string m_strSeen;
    pthread_t m_Tid{};
};

}  // namespace

TEST(ThreadSwitchTest, SynchronousSwitchRunsOnTheTargetWithCopiedArguments)
{
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    Target target;
    char text[] = "hello";
    auto* functor = Function::Bind(&target, &Target::Combine, 21, static_cast<const char*>(text), std::string("x"), 1.5);
    text[0] = 'J';  // the functor holds its own copy
    // The switch gives back Combine's own result, 21 * 2, so it must have waited for the call.
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(functor, network->GetThreadId()), 42);
    EXPECT_EQ(target.m_strSeen, "21:hello:x:15");
    EXPECT_TRUE(pthread_equal(target.m_Tid, network->GetThreadId()));
}

TEST(ThreadSwitchTest, SwitchToTheCallingThreadRunsInline)
{
    CRtThreadManager* manager = CRtThreadManager::Instance();
    Target target;
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&target, &Target::Combine, 4, "a", std::string("b"), 0.0),
                                               manager->GetMainThread()->GetThreadId()),
              8);
    // Needs the test itself to run on the manager's main thread.
    EXPECT_TRUE(pthread_equal(target.m_Tid, pthread_self()));
}

TEST(ThreadSwitchTest, UnknownThreadLeavesTheFunctorWithTheCaller)
{
    CRtThreadManager::Instance();
    Target target;
    auto* functor = Function::Bind(&target, &Target::Zero);
    // Neither refused call takes the functor: it is used again below and deleted once at the end.
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(functor, pthread_t(0)), RT_ERROR_NULL_POINTER);
    EXPECT_EQ(CThreadSwitch::SwitchToThreadAsyn(functor, pthread_t(0)), RT_ERROR_NULL_POINTER);
    delete functor;
}

TEST(ThreadSwitchTest, AsynchronousSwitchToAStoppedThreadDeletesTheFunctor)
{
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread, false), RT_OK);
    thread->Stop();
    auto* target = new Target;
    target->AddReference();
    auto* functor = Function::Bind(CRtBindAutoPtrWrapper<Target>(target), &Target::Zero);
    // One reference is the test's own, the other is held by the wrapper inside the functor.
    EXPECT_EQ(target->GetReference(), 2u);
    EXPECT_EQ(CThreadSwitch::SwitchToThreadAsyn(functor, thread->GetThreadId()), RT_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(target->GetReference(), 1u);  // the refused functor let its reference go
    target->ReleaseReference();
    thread->Join();
    thread->Destory(RT_OK);
}
