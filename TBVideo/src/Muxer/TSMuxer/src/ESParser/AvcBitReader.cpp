#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

CAvcBitReader::CAvcBitReader(const std::uint8_t* data, std::int32_t length) { CopyWithoutEmulationPrevention(data, length); }

CAvcBitReader::CAvcBitReader(const std::uint8_t* data, std::int32_t length, InPlace) {
    if (length > 0 && std::memchr(data, 0x03, static_cast<std::size_t>(length)) == nullptr) {
        m_inPlace = data;
        m_bits = std::int64_t{length} * 8;
        return;
    }
    CopyWithoutEmulationPrevention(data, length);
}

void CAvcBitReader::CopyWithoutEmulationPrevention(const std::uint8_t* data, std::int32_t length) {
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
