/*
 * Encodes and decodes the header of a data PDU and manages the payload chain behind it. The type
 * decides whether an ack field is on the wire, so it must be set before either direction runs.
 */
#include "platform/network/RtConnRlbTcpPduData.h"

#include "platform/network/RtByteStream.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtMessageBlock.h"

namespace {
bool IsDataType(uint8_t aType) { return aType >= 'E' && aType <= 'G'; }
}  // namespace

CRtConnRlbTcpPduData::~CRtConnRlbTcpPduData()
{
    if (m_pData)
        m_pData->DestroyChained();
}

void CRtConnRlbTcpPduData::Reset()
{
    m_wAck = 0;
    m_dwDataLen = 0;
    // Clearing the pointer keeps the destructor from destroying the same chain again.
    if (m_pData) {
        m_pData->DestroyChained();
        m_pData = nullptr;
    }
}

RtResult CRtConnRlbTcpPduData::Encode(CRtMessageBlock& aBlock) const
{
    RT_ASSERTE_RETURN(IsDataType(m_byType), RT_ERROR_FAILURE);
    CRtByteStreamT<CRtMessageBlock> stream(aBlock);
    stream << m_byType;
    if (HasAck())
        stream << m_wAck;
    stream << m_dwDataLen;
    if (!stream.IsGood())
        return RT_ERROR_FAILURE;
    if (m_pData) {
        CRtMessageBlock* payload = m_pData->DuplicateChained();
        if (!payload)
            return RT_ERROR_OUT_OF_MEMORY;
        // The duplicate now belongs to aBlock while the record keeps its own chain, so one record
        // can be encoded again for a resend.
        aBlock.Append(payload);
    }
    return RT_OK;
}

RtResult CRtConnRlbTcpPduData::Decode(CRtMessageBlock& aBlock)
{
    RT_ASSERTE_RETURN(IsDataType(m_byType), RT_ERROR_FAILURE);
    CRtByteStreamT<CRtMessageBlock> stream(aBlock);
    // Without an ack field, as in 'E', m_wAck keeps its former value.
    if (HasAck())
        stream >> m_wAck;
    stream >> m_dwDataLen;
    return stream.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}

CRtMessageBlock* CRtConnRlbTcpPduData::EncodeToBlock() const
{
    CRtMessageBlock header(RtConnRlbTcpPduHeaderLength(m_byType));
    CRtMessageBlock* encoded = header.DuplicateTopLevel();
    if (!encoded)
        return nullptr;
    // A failed Encode may have written part of the header, so the block is discarded.
    if (Encode(*encoded) != RT_OK) {
        encoded->DestroyChained();
        return nullptr;
    }
    return encoded;
}
