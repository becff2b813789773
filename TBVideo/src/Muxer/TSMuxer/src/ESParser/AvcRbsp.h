#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

#include <array>
#include <cstdint>
#include <vector>

// The payload of one H.264 NAL unit with its emulation-prevention bytes (0x03 after two zero bytes)
// removed, followed by zeros so that a bit reader can read a window anywhere in it.
class CAvcRbsp {
public:
    CAvcRbsp(const std::uint8_t* data, std::int32_t length);
    CAvcRbsp(const CAvcRbsp&) = delete;
    CAvcRbsp& operator=(const CAvcRbsp&) = delete;

    // Valid while this payload lives.
    CAvcBitReader Reader() const { return CAvcBitReader(Bytes(), m_length); }

private:
    // Slice headers fit in place; longer payloads go to the heap.
    static constexpr std::size_t kInlineBytes = 128;

    const std::uint8_t* Bytes() const { return m_heap.empty() ? m_inline.data() : m_heap.data(); }

    std::array<std::uint8_t, kInlineBytes + CAvcBitReader::kPadding> m_inline;
    std::vector<std::uint8_t> m_heap;
    std::int32_t m_length = 0;
};
