/*
 * Keeps one CRtThreadInfo per network thread, found by thread id, and hands out the load figures,
 * buffers and pools stored in it. The constructor takes the threads from CRtThreadManager and the
 * map gains no entries later, so the network threads must exist before the first Instance() call.
 * SelectNetworkThread picks by the load that IncreaseThreadLoad and DecreaseThreadLoad keep;
 * picking a thread does not itself raise its load.
 */
#include "platform/network/RtNetworkThreadManager.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

#include <vector>

CRtNetworkThreadManager::CRtNetworkThreadManager()
{
    std::vector<CRtThread*> threads;
    CRtThreadManager::Instance()->GetNetworkThreads(threads);
    RT_ASSERTE(threads.size() > 0);
    for (CRtThread* thread : threads) {
        RT_ASSERTE(thread);
        if (thread)
            m_Threads[thread->GetThreadId()] = new CRtThreadInfo(thread);
    }
    RT_LOG_INFO("CRtNetworkThreadManager, num=" << uint64_t(m_Threads.size()) << " this=" << static_cast<void*>(this));
}

CRtNetworkThreadManager::~CRtNetworkThreadManager()
{
    RT_LOG_INFO("~CRtNetworkThreadManager" << " this=" << static_cast<void*>(this));
    m_Threads.clear();
}

CRtThreadInfo* CRtNetworkThreadManager::GetThreadInfo(RT_THREAD_ID aThreadId)
{
    // Uses find because operator[] would insert a null entry for an unknown id.
    auto it = m_Threads.find(aThreadId);
    return it == m_Threads.end() ? nullptr : it->second.Get();
}

RtResult CRtNetworkThreadManager::IncreaseThreadLoad(RT_THREAD_ID aThreadId, int, bool aIsUdp)
{
    CRtThreadInfo* info = GetThreadInfo(aThreadId);
    if (!info) {
        RT_LOG_WARN("CRtNetworkThreadManager::IncreaseThreadLoad, network thread not found! threadid=" << aThreadId);
        return RT_ERROR_NOT_FOUND;
    }
    // UDP counts in both figures: two TCP users and one UDP user make m_load 3 and m_udpLoad 1.
    ++info->m_load;
    if (aIsUdp)
        ++info->m_udpLoad;
    return RT_OK;
}

// Undoes one IncreaseThreadLoad and needs the same aThreadId and aIsUdp as that call, or the
// figures drift.
RtResult CRtNetworkThreadManager::DecreaseThreadLoad(RT_THREAD_ID aThreadId, int, bool aIsUdp)
{
    CRtThreadInfo* info = GetThreadInfo(aThreadId);
    if (!info) {
        RT_LOG_WARN("CRtNetworkThreadManager::DecreaseThreadLoad, network thread not found! threadid=" << aThreadId);
        return RT_ERROR_NOT_FOUND;
    }
    const int64_t load = --info->m_load;
    if (aIsUdp)
        --info->m_udpLoad;
    RT_ASSERTE(load >= 0);
    return RT_OK;
}

RtResult CRtNetworkThreadManager::SelectNetworkThread(CRtThread*& aThread, int aKind)
{
    if (aKind == SELECT_CURRENT_THREAD) {
        aThread = CRtThreadManager::Instance()->GetCurrentThread();
        return RT_OK;
    }
    RT_ASSERTE_RETURN(aKind == SELECT_LEAST_LOADED, RT_ERROR_FAILURE);
    CRtThreadInfo* best = nullptr;
    int64_t bestLoad = 0;
    for (const auto& entry : m_Threads) {
        const int64_t load = entry.second->GetLoad();
        // Strictly less keeps the first of equals: loads 3, 1, 1 in id order give the second
        // thread.
        if (!best || load < bestLoad) {
            best = entry.second.Get();
            bestLoad = load;
        }
    }
    // With no entries the caller gets RT_OK and a null thread, so the pointer has to be checked as
    // well.
    aThread = best ? best->GetThread() : nullptr;
    return RT_OK;
}

// The buffers stay owned by the thread's CRtThreadInfo; on RT_ERROR_NOT_FOUND the output arguments
// are left untouched.
RtResult CRtNetworkThreadManager::GetThreadBuffers(RT_THREAD_ID aThreadId, iovec*& aIov, char*& aReceiveBuffer)
{
    CRtThreadInfo* info = GetThreadInfo(aThreadId);
    if (!info)
        return RT_ERROR_NOT_FOUND;
    aIov = info->m_Iov;
    aReceiveBuffer = info->m_pReceiveBuffer.get();
    return RT_OK;
}

CRtMemoryPoolT<CRtConnRlbTcpPduData>* CRtNetworkThreadManager::GetRlbTcpPduPool(RT_THREAD_ID aThreadId)
{
    CRtThreadInfo* info = GetThreadInfo(aThreadId);
    return info ? &info->m_RlbTcpPduPool : nullptr;
}

RtResult CRtNetworkThreadManager::GetRudpResources(RT_THREAD_ID aThreadId, CRtMemoryPoolT<RtRudpPacket>*& aPool,
                                                   CRtRudpFlowControl*& aFlowControl)
{
    CRtThreadInfo* info = GetThreadInfo(aThreadId);
    if (!info)
        return RT_ERROR_NOT_FOUND;
    aPool = &info->m_RudpPacketPool;
    aFlowControl = info->m_pFlowControl.get();
    return RT_OK;
}
