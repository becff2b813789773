#include "platform/network/RtRudpFlowControl.h"

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"

namespace {
class CRtRudpFlowControlReleaseEvent : public IRtEvent {
public:
    explicit CRtRudpFlowControlReleaseEvent(CRtRudpFlowControl* aFlowControl) : m_pFlowControl(aFlowControl) {}
    RtResult OnEventFire() override
    {
        m_pFlowControl->Release();
        return RT_OK;
    }

private:
    CRtRudpFlowControl* m_pFlowControl;
};
}  // namespace

CRtRudpFlowControl::CRtRudpFlowControl(CRtThread* aThread) : m_pThread(aThread)
{
    RT_LOG_DEBUG("CRtRudpFlowControl" << " this=" << static_cast<void*>(this));
    m_connArray.assign(kMaxConnections, nullptr);
    RT_ASSERTE(m_connArray.size() == kMaxConnections);
}

CRtRudpFlowControl::~CRtRudpFlowControl()
{
    RT_LOG_DEBUG("~CRtRudpFlowControl" << " this=" << static_cast<void*>(this));
    IRtEventQueue* queue = m_pThread ? m_pThread->GetEventQueue() : nullptr;
    if (queue)
        queue->SendEvent(new CRtRudpFlowControlReleaseEvent(this));
}

void CRtRudpFlowControl::Release()
{
    m_connArray.clear();
}
