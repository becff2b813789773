#include "platform/network/RtRudpPacket.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

RtRudpPacket::~RtRudpPacket()
{
    if (m_pData) {
        RT_LOG_DEBUG("RtRudpPacket::~RtRudpPacket, data not null! len=" << m_pData->GetChainedLength()
                                                                        << " this=" << static_cast<void*>(this));
        m_pData->DestroyChained();
    }
}

void RtRudpPacket::Reset()
{
    m_dwPacketNumber = 0;
    m_dwState = 2;
    m_dwSendCount = 0;
    m_dwResendCount = 0;
    if (m_pData) {
        m_pData->DestroyChained();
        m_pData = nullptr;
    }
}
