#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

CAvcBitReader::CAvcBitReader(const std::uint8_t* data, std::int32_t length) {
    m_payload.reserve(static_cast<std::size_t>(length));
    int zeros = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        if (zeros >= 2 && data[i] == 0x03) {
            zeros = 0;
            continue;
        }
        zeros = data[i] == 0 ? zeros + 1 : 0;
        m_payload.push_back(data[i]);
    }
}

std::uint32_t CAvcBitReader::Bits(int count) {
    if (m_failed) return 0;
    if (m_bitPosition + count > static_cast<std::int64_t>(m_payload.size()) * 8) {
        m_failed = true;
        return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_bitPosition) {
        const int bit = (m_payload[static_cast<std::size_t>(m_bitPosition / 8)] >> (7 - m_bitPosition % 8)) & 1;
        value = (value << 1) | static_cast<std::uint32_t>(bit);
    }
    return value;
}

std::uint32_t CAvcBitReader::Ue() {
    int leadingZeros = 0;
    while (!m_failed && Bits(1) == 0) {
        if (++leadingZeros > 31) {
            m_failed = true;
        }
    }
    if (m_failed) return 0;
    const std::uint64_t value = (std::uint64_t{1} << leadingZeros) - 1 + Bits(leadingZeros);
    if (value > UINT32_MAX) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t CAvcBitReader::Se() {
    const std::uint32_t code = Ue();
    const auto magnitude = static_cast<std::int32_t>((code + 1) / 2);
    return code % 2 ? magnitude : -magnitude;
}

void CAvcBitReader::SkipBytes(std::int32_t count) {
    if (m_failed) return;
    if (count < 0 || m_bitPosition + std::int64_t{count} * 8 > static_cast<std::int64_t>(m_payload.size()) * 8) {
        m_failed = true;
        return;
    }
    m_bitPosition += std::int64_t{count} * 8;
}

bool CAvcBitReader::MoreData() const {
    if (m_failed) return false;
    const auto totalBits = static_cast<std::int64_t>(m_payload.size()) * 8;
    if (m_bitPosition >= totalBits) return false;
    // The last 1 bit of the payload is the stop bit; data remains when it lies after the position.
    std::int64_t last = totalBits - 1;
    while (last >= m_bitPosition && ((m_payload[static_cast<std::size_t>(last / 8)] >> (7 - last % 8)) & 1) == 0) --last;
    return last > m_bitPosition;
}
