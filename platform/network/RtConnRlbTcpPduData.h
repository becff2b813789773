#pragma once
// Data PDU record of a reliable-TCP connection, kept in a per-thread pool.

#include <cstdint>

class CRtMessageBlock;

class CRtConnRlbTcpPduData {
public:
    static constexpr uint8_t kDataPduType = 69;

    explicit CRtConnRlbTcpPduData(uint8_t aType) : m_byType(aType) {}
    ~CRtConnRlbTcpPduData();
    CRtConnRlbTcpPduData(const CRtConnRlbTcpPduData&) = delete;
    CRtConnRlbTcpPduData& operator=(const CRtConnRlbTcpPduData&) = delete;

    // Back to an empty PDU of the same type.
    void Reset();

    uint8_t m_byType;
    uint32_t m_dwSequence = 0;
    uint32_t m_dwDataLen = 0;
    CRtMessageBlock* m_pData = nullptr;
};
