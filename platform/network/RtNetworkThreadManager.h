#pragma once
// One CRtThreadInfo per network thread: load bookkeeping and per-thread resources.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThreadInfo.h"

#include <map>

class CRtThread;

class CRtNetworkThreadManager {
public:
    enum { SELECT_CURRENT_THREAD = 0, SELECT_LEAST_LOADED = 1 };

    static CRtNetworkThreadManager* Instance() { return CRtSingletonT<CRtNetworkThreadManager>::Instance(); }

    // aTransportType is not used. 10011 for a thread that is no network thread.
    RtResult IncreaseThreadLoad(RT_THREAD_ID aThreadId, int aTransportType, bool aIsUdp);
    RtResult DecreaseThreadLoad(RT_THREAD_ID aThreadId, int aTransportType, bool aIsUdp);
    // Kind 1: the least-loaded network thread (ties go to the lower id); kind 0: the caller's thread.
    RtResult SelectNetworkThread(CRtThread*& aThread, int aKind);
    RtResult GetThreadBuffers(RT_THREAD_ID aThreadId, iovec*& aIov, char*& aReceiveBuffer);
    CRtMemoryPoolT<CRtConnRlbTcpPduData>* GetRlbTcpPduPool(RT_THREAD_ID aThreadId);
    RtResult GetRudpResources(RT_THREAD_ID aThreadId, CRtMemoryPoolT<RtRudpPacket>*& aPool,
                              CRtRudpFlowControl*& aFlowControl);
    CRtThreadInfo* GetThreadInfo(RT_THREAD_ID aThreadId);

    ~CRtNetworkThreadManager();

private:
    friend class CRtSingletonT<CRtNetworkThreadManager>;
    CRtNetworkThreadManager();

    // Filled once by the constructor, only read afterwards.
    std::map<RT_THREAD_ID, CRtAutoPtr<CRtThreadInfo>> m_Threads;
};
