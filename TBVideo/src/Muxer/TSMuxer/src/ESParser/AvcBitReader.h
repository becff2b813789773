#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Reads the bits of one H.264 NAL unit's payload: emulation-prevention bytes (0x03 after two zero
// bytes) are skipped, Exp-Golomb codes decoded. Reading past the end or a code longer than 32 bits
// sets failed(); later reads answer 0.
class CAvcBitReader {
public:
    CAvcBitReader(const std::uint8_t* data, std::int32_t length);

    std::uint32_t Bits(int count);  // count 0..32
    bool Flag() { return Bits(1) != 0; }
    std::uint32_t Ue();
    std::int32_t Se();
    void SkipBytes(std::int32_t count);
    bool ByteAligned() const { return m_bitPosition % 8 == 0; }
    // More payload before the trailing stop bit.
    bool MoreData() const;
    bool failed() const { return m_failed; }

private:
    // Zeros after the payload, so that a window of eight bytes can be read at any position in it.
    static constexpr std::size_t kPadding = 8;
    // Slice headers, read for every slice, fit in place; longer payloads go to the heap.
    static constexpr std::size_t kInlineBytes = 128;

    std::uint64_t Window() const;
    const std::uint8_t* Payload() const { return m_heap.empty() ? m_inline.data() : m_heap.data(); }

    std::array<std::uint8_t, kInlineBytes + kPadding> m_inline;
    std::vector<std::uint8_t> m_heap;
    std::int64_t m_bits = 0;  // of payload, without the padding
    std::int64_t m_bitPosition = 0;
    bool m_failed = false;
};
