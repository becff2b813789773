#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcRbsp.h"

#include <algorithm>
#include <cstring>

CAvcRbsp::CAvcRbsp(const std::uint8_t* data, std::int32_t length) {
    // Runs without an emulation-prevention byte are copied whole.
    const auto size = static_cast<std::size_t>(std::max(length, 0));
    std::uint8_t* const begin = size <= kInlineBytes ? m_inline.data() : (m_heap.resize(size + CAvcBitReader::kPadding), m_heap.data());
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
    m_length = static_cast<std::int32_t>(out - begin);
    std::memset(out, 0, CAvcBitReader::kPadding);
}
