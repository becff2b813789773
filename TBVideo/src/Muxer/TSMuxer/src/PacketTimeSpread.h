#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <cstdint>

// The times of the transport packets of one access unit: its send time plus (90 % of its duration)
// × (its bytes cut before the packet) ÷ (size + 1), in integer arithmetic, so that the first packet
// goes at the send time and the rest are spread over the duration. The quotient is carried from
// packet to packet: a packet of full payload moves it on without a division.
class CPacketTimeSpread {
public:
    explicit CPacketTimeSpread(std::int32_t fullPayload) : m_fullPayload(fullPayload) {}

    void Begin(const AccessUnitInfo_t& unit);
    // The time of the packet that begins after the bytes cut so far.
    std::int64_t Time() const { return m_sendTime + m_quotient; }
    void Advance(std::int32_t payload);

private:
    std::int32_t m_fullPayload;
    std::int64_t m_sendTime = 0;
    std::int64_t m_spread = 0;
    std::int64_t m_divisor = 1;
    std::int64_t m_cut = 0;
    // spread × cut = quotient × divisor + remainder; and the same for one full payload.
    std::int64_t m_quotient = 0;
    std::int64_t m_remainder = 0;
    std::int64_t m_fullQuotient = 0;
    std::int64_t m_fullRemainder = 0;
};

inline void CPacketTimeSpread::Begin(const AccessUnitInfo_t& unit) {
    m_sendTime = unit.sendTime;
    m_spread = unit.duration * 9 / 10;
    m_divisor = std::int64_t{unit.size} + 1;
    m_cut = 0;
    m_quotient = 0;
    m_remainder = 0;
    m_fullQuotient = m_spread * m_fullPayload / m_divisor;
    m_fullRemainder = m_spread * m_fullPayload % m_divisor;
}

inline void CPacketTimeSpread::Advance(std::int32_t payload) {
    m_cut += payload;
    if (payload == m_fullPayload && m_spread >= 0) {
        m_quotient += m_fullQuotient;
        m_remainder += m_fullRemainder;
        if (m_remainder >= m_divisor) {
            m_remainder -= m_divisor;
            ++m_quotient;
        }
        return;
    }
    // A negative spread divides toward zero, which no carry follows: it is divided every time.
    m_quotient = m_spread * m_cut / m_divisor;
    m_remainder = m_spread * m_cut % m_divisor;
}
