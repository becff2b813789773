#pragma once
// Data PDU of a reliable-TCP connection: 'E' (length, payload), 'F' and 'G' (ack, length,
// payload). The record owns its payload chain; encoding chains a duplicate of it behind the
// header, so payloads are never copied.

#include <cstdint>

#include "platform/network/RtDefines.h"

class CRtMessageBlock;

class CRtConnRlbTcpPduData {
public:
    static constexpr uint8_t kDataPduType = 'E';

    explicit CRtConnRlbTcpPduData(uint8_t aType) : m_byType(aType) {}
    // Takes over aData.
    CRtConnRlbTcpPduData(uint8_t aType, CRtMessageBlock* aData, uint32_t aLength)
        : m_byType(aType), m_dwDataLen(aLength), m_pData(aData) {}
    ~CRtConnRlbTcpPduData();
    CRtConnRlbTcpPduData(const CRtConnRlbTcpPduData&) = delete;
    CRtConnRlbTcpPduData& operator=(const CRtConnRlbTcpPduData&) = delete;

    // Back to an empty PDU of the same type.
    void Reset();

    bool HasAck() const { return m_byType == 'F' || m_byType == 'G'; }
    // Header into aBlock, then a duplicate of the payload appended behind it.
    RtResult Encode(CRtMessageBlock& aBlock) const;
    // The header fields after the type byte; the payload stays in aBlock.
    RtResult Decode(CRtMessageBlock& aBlock);
    // A fresh header block with the payload behind it; null when encoding failed.
    CRtMessageBlock* EncodeToBlock() const;

    uint8_t m_byType;
    uint16_t m_wAck = 0;
    uint32_t m_dwDataLen = 0;
    CRtMessageBlock* m_pData = nullptr;
};
