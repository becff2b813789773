#include "platform/network/RtConnRlbTcpPduData.h"

#include "platform/network/RtMessageBlock.h"

CRtConnRlbTcpPduData::~CRtConnRlbTcpPduData()
{
    if (m_pData)
        m_pData->DestroyChained();
}

void CRtConnRlbTcpPduData::Reset()
{
    m_dwSequence = 0;
    m_dwDataLen = 0;
    if (m_pData) {
        m_pData->DestroyChained();
        m_pData = nullptr;
    }
}
