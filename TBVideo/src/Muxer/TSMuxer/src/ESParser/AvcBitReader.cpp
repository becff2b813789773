#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

CAvcBitReader::CAvcBitReader(const std::uint8_t* data, std::int32_t length) {
    // Headers are read for every slice: runs without an emulation-prevention byte are copied whole.
    const auto size = static_cast<std::size_t>(std::max(length, 0));
    std::uint8_t* const begin = size <= kInlineBytes ? m_inline.data() : (m_heap.resize(size + kPadding), m_heap.data());
    std::uint8_t* out = begin;
    std::size_t from = 0;
    std::size_t lastRemoved = 0;  // one past the last byte removed
    while (from < size) {
        const void* hit = std::memchr(data + from, 0x03, size - from);
        const std::size_t three = hit != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) : size;
        std::memcpy(out, data + from, three - from);
        out += three - from;
        if (three == size) break;
        // Removed only after two zero bytes that are both kept.
        const bool emulationPrevention = three >= lastRemoved + 2 && data[three - 1] == 0 && data[three - 2] == 0;
        if (emulationPrevention) {
            lastRemoved = three + 1;
        } else {
            *out++ = 0x03;
        }
        from = three + 1;
    }
    m_bits = static_cast<std::int64_t>(out - begin) * 8;
    std::memset(out, 0, kPadding);
}

std::uint64_t CAvcBitReader::Window() const {
    // The next 57 bits or more, from the current position, zeros past the end.
    std::uint64_t window = 0;
    std::memcpy(&window, Payload() + m_bitPosition / 8, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    return window << (m_bitPosition % 8);
}

std::uint32_t CAvcBitReader::Bits(int count) {
    if (m_failed || count == 0) return 0;
    if (m_bitPosition + count > m_bits) {
        m_failed = true;
        return 0;
    }
    const std::uint64_t value = Window() >> (64 - count);
    m_bitPosition += count;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t CAvcBitReader::Ue() {
    if (m_failed) return 0;
    const int leadingZeros = std::countl_zero(Window());
    if (leadingZeros > 31 || m_bitPosition + leadingZeros + 1 > m_bits) {
        m_failed = true;
        return 0;
    }
    m_bitPosition += leadingZeros + 1;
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
    while (last >= m_bitPosition && ((Payload()[last / 8] >> (7 - last % 8)) & 1) == 0) --last;
    return last > m_bitPosition;
}
