/*
 * Checks how network threads are picked by load, which resources each of them owns, and how the
 * record pool grows, shrinks and recycles. Thread manager and network thread manager are
 * process-wide singletons, so load booked in one test is still there for a later one in the same
 * process. Tests that need a second network thread create it before they first ask for the network
 * thread manager.
 */
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtReactor.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A second network thread beside the default one, registered before the manager is created.
CRtThread* SpawnSecondNetworkThread()
{
    // CreateReactorThread is called without an object, so the thread manager has to be brought to
    // life here first.
    CRtThreadManager::Instance();
    CRtThread* thread = nullptr;
    EXPECT_EQ(CRtThreadManager::CreateReactorThread(
                  CRtThread::TT_NETWORK, new CRtReactor(CRtThreadManager::CreateNetworkReactor(1)), thread),
              RT_OK);
    return thread;
}

}  // namespace

TEST(RtNetworkThreadManagerTest, LeastLoadedThreadWinsAndTiesGoToTheLowerId)
{
    CRtThread* second = SpawnSecondNetworkThread();
    CRtThread* first = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    CRtNetworkThreadManager* manager = CRtNetworkThreadManager::Instance();
    CRtThread* lower = first->GetThreadId() < second->GetThreadId() ? first : second;
    CRtThread* higher = lower == first ? second : first;

    // Each thread gets three bookings, and the first selection has to see that as a tie, although
    // the second argument differs (1 and 2). Taking one booking back from the higher id leaves two
    // against three, so that thread wins next.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(manager->IncreaseThreadLoad(lower->GetThreadId(), 1, false), RT_OK);
        ASSERT_EQ(manager->IncreaseThreadLoad(higher->GetThreadId(), 2, true), RT_OK);
    }
    CRtThread* chosen = nullptr;
    ASSERT_EQ(manager->SelectNetworkThread(chosen, CRtNetworkThreadManager::SELECT_LEAST_LOADED), RT_OK);
    EXPECT_EQ(chosen, lower);

    ASSERT_EQ(manager->DecreaseThreadLoad(higher->GetThreadId(), 2, true), RT_OK);
    ASSERT_EQ(manager->SelectNetworkThread(chosen, CRtNetworkThreadManager::SELECT_LEAST_LOADED), RT_OK);
    EXPECT_EQ(chosen, higher);
    // The bookings left are counted: 3 - 1 = 2. Adding up the second argument would give 6 - 2 =
    // 4.
    EXPECT_EQ(manager->GetThreadInfo(higher->GetThreadId())->GetUdpLoad(), 2);

    // This policy hands back the calling thread, here the main thread, so the result need not be a
    // network thread.
    ASSERT_EQ(manager->SelectNetworkThread(chosen, CRtNetworkThreadManager::SELECT_CURRENT_THREAD), RT_OK);
    EXPECT_EQ(chosen, CRtThreadManager::Instance()->GetMainThread());
    EXPECT_EQ(manager->SelectNetworkThread(chosen, 7), RT_ERROR_FAILURE);
}

TEST(RtNetworkThreadManagerTest, UnknownThreadsAndNegativeLoadsAreReported)
{
    CRtNetworkThreadManager* manager = CRtNetworkThreadManager::Instance();
    // The main thread is known to the thread manager but is no network thread, so each lookup by
    // its id has to miss.
    const RT_THREAD_ID mainId = CRtThreadManager::Instance()->GetMainThread()->GetThreadId();
    EXPECT_EQ(manager->IncreaseThreadLoad(mainId, 1, false), RT_ERROR_NOT_FOUND);
    EXPECT_EQ(manager->DecreaseThreadLoad(mainId, 1, false), RT_ERROR_NOT_FOUND);
    iovec* iov = nullptr;
    char* buffer = nullptr;
    EXPECT_EQ(manager->GetThreadBuffers(mainId, iov, buffer), RT_ERROR_NOT_FOUND);
    EXPECT_EQ(manager->GetRlbTcpPduPool(mainId), nullptr);

    const RT_THREAD_ID network = CRtThreadManager::Instance()->GetDefaultNetworkThread()->GetThreadId();
    // The counter covers the whole process, so the test compares with a value taken just before.
    const uint64_t asserts = RtGetAssertFailedCount();
    // Taking off more than was booked still returns RT_OK; the sign of trouble is one more failed
    // assertion. The -1 is 0 - 1, so the test relies on no earlier booking for this thread.
    EXPECT_EQ(manager->DecreaseThreadLoad(network, 1, false), RT_OK);
    EXPECT_EQ(manager->GetThreadInfo(network)->GetLoad(), -1);
    EXPECT_EQ(RtGetAssertFailedCount(), asserts + 1);
}

TEST(RtNetworkThreadManagerTest, EachNetworkThreadHasItsOwnBuffersAndPreloadedPools)
{
    CRtThread* second = SpawnSecondNetworkThread();
    CRtNetworkThreadManager* manager = CRtNetworkThreadManager::Instance();
    const RT_THREAD_ID a = CRtThreadManager::Instance()->GetDefaultNetworkThread()->GetThreadId();
    const RT_THREAD_ID b = second->GetThreadId();
    iovec *iovA = nullptr, *iovB = nullptr;
    char *bufferA = nullptr, *bufferB = nullptr;
    ASSERT_EQ(manager->GetThreadBuffers(a, iovA, bufferA), RT_OK);
    ASSERT_EQ(manager->GetThreadBuffers(b, iovB, bufferB), RT_OK);
    EXPECT_NE(iovA, iovB);
    EXPECT_NE(bufferA, bufferB);

    CRtMemoryPoolT<RtRudpPacket>* packets = nullptr;
    CRtRudpFlowControl* flow = nullptr;
    ASSERT_EQ(manager->GetRudpResources(a, packets, flow), RT_OK);
    EXPECT_EQ(flow->GetThread()->GetThreadId(), a);
    EXPECT_EQ(packets->GetFreeCount(), 64u);
    // Taking 64 records empties the preloaded stock. The 65th makes the pool grow, so it must be a
    // new address, and it must already carry the default priority 2 that Reset also restores.
    std::set<RtRudpPacket*> preloaded;
    for (int i = 0; i < 64; ++i)
        preloaded.insert(packets->Get());
    RtRudpPacket* extra = packets->Get();
    EXPECT_EQ(preloaded.count(extra), 0u);
    EXPECT_EQ(extra->priority, 2u);
    // The records are borrowed from the manager's pool and go back through Put.
    for (RtRudpPacket* packet : preloaded)
        packets->Put(packet);
    packets->Put(extra);

    CRtMemoryPoolT<CRtConnRlbTcpPduData>* pdus = manager->GetRlbTcpPduPool(b);
    ASSERT_NE(pdus, nullptr);
    EXPECT_EQ(pdus->GetFreeCount(), 64u);
    CRtConnRlbTcpPduData* pdu = pdus->Get();
    EXPECT_EQ(pdu->m_byType, CRtConnRlbTcpPduData::kDataPduType);
    pdus->Put(pdu);
}

TEST(RtMemoryPoolTest, CapacityDoublesAndRecordsAreReusedLastInFirstOut)
{
    CRtMemoryPoolT<RtRudpPacket> pool("test");
    pool.Reserve(100);
    EXPECT_EQ(pool.GetCapacity(), 128u);
    std::vector<RtRudpPacket*> records;
    // One record more than the 128 there are, which forces the next doubling to 256.
    for (int i = 0; i < 129; ++i)
        records.push_back(pool.Get());
    for (RtRudpPacket* record : records)
        pool.Put(record);
    EXPECT_EQ(pool.GetCapacity(), 256u);
    // The records went back in the order they were taken, so the last one put back is the first to
    // come out again.
    EXPECT_EQ(pool.Get(), records.back());
    pool.Put(records.back());
    // All 256 records are free at this point. Afterwards the pointers in records may refer to
    // freed memory, so nothing uses them any more.
    pool.ReleaseTo(10);
    EXPECT_EQ(pool.GetFreeCount(), 10u);
}

TEST(RtMemoryPoolTest, ResetReleasesAHeldMessageBlock)
{
    RtRudpPacket packet;
    packet.packetNo = 9;
    packet.priority = 7;
    CRtMessageBlock block(16);
    // The packet gets a reference of its own next to the one block holds; Reset has to give back
    // exactly that one.
    packet.data = block.DuplicateChained();
    packet.Reset();  // LeakSanitizer reports a block that was not released
    EXPECT_EQ(packet.data, nullptr);
    EXPECT_EQ(packet.packetNo, 0u);
    EXPECT_EQ(packet.priority, 2u);
}
