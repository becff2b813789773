#pragma once
// Reliable-UDP flow control of one network thread. Its destruction waits until its thread has
// released it, so that thread must still run its loop then.

#include <cstddef>
#include <vector>

class CRtThread;

class CRtRudpFlowControl {
public:
    static constexpr size_t kMaxConnections = 1024;

    explicit CRtRudpFlowControl(CRtThread* aThread);
    ~CRtRudpFlowControl();
    CRtRudpFlowControl(const CRtRudpFlowControl&) = delete;
    CRtRudpFlowControl& operator=(const CRtRudpFlowControl&) = delete;

    CRtThread* GetThread() const { return m_pThread; }
    // Run on the owning thread by the release event.
    void Release();

private:
    CRtThread* m_pThread;
    std::vector<void*> m_connArray;
};
