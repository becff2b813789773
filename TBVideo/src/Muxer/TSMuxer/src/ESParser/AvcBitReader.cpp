#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

std::int32_t CAvcBitReader::Se() {
    const std::uint32_t code = Ue();
    const auto magnitude = static_cast<std::int32_t>((code + 1) / 2);
    return code % 2 ? magnitude : -magnitude;
}

void CAvcBitReader::SkipBytes(std::int32_t count) {
    if (m_failed) return;
    if (count < 0 || m_bitPosition + std::int64_t{count} * 8 > m_bits) {
        m_failed = true;
        return;
    }
    m_bitPosition += std::int64_t{count} * 8;
}

bool CAvcBitReader::MoreData() const {
    if (m_failed) return false;
    if (m_bitPosition >= m_bits) return false;
    // The last 1 bit of the payload is the stop bit; data remains when it lies after the position.
    std::int64_t last = m_bits - 1;
    while (last >= m_bitPosition && ((m_data[last / 8] >> (7 - last % 8)) & 1) == 0) --last;
    return last > m_bitPosition;
}
