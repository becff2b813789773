#pragma once
// Packet record of a reliable-UDP connection, kept in a per-thread pool.

#include <cstdint>

class CRtMessageBlock;

class RtRudpPacket {
public:
    RtRudpPacket() = default;
    ~RtRudpPacket();
    RtRudpPacket(const RtRudpPacket&) = delete;
    RtRudpPacket& operator=(const RtRudpPacket&) = delete;

    void Reset();

    uint32_t m_dwPacketNumber = 0;
    uint32_t m_dwState = 2;
    uint32_t m_dwSendCount = 0;
    uint32_t m_dwResendCount = 0;
    CRtMessageBlock* m_pData = nullptr;
};
