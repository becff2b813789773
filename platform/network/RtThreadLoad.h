#pragma once
// Number of transports bound to one network thread, with the UDP ones counted apart.

#include "platform/network/RtReferenceControl.h"

class CRtThread;

class CRtThreadLoad : public CRtReferenceControlT<CRtMutexThread> {
public:
    explicit CRtThreadLoad(CRtThread* aThread) : m_pThread(aThread) {}

    CRtThread* GetThread() const { return m_pThread; }
    int64_t GetLoad() const { return m_load.GetValue(); }
    int64_t GetUdpLoad() const { return m_udpLoad.GetValue(); }

    CRtThread* m_pThread;
    CRtAtomicOperationT<CRtMutexThread> m_load;
    CRtAtomicOperationT<CRtMutexThread> m_udpLoad;
};
