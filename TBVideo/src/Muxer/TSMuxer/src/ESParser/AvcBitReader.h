#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads the bits of one H.264 NAL unit's payload: emulation-prevention bytes (0x03 after two zero
// bytes) are skipped, Exp-Golomb codes decoded. Reading past the end or a code longer than 32 bits
// sets failed(); later reads answer 0.
class CAvcBitReader {
public:
    // Zeros after the payload, so that a window of eight bytes can be read at any position in it.
    static constexpr std::size_t kPadding = 8;
    struct InPlace {};

    CAvcBitReader(const std::uint8_t* data, std::int32_t length);
    // Reads the payload where it lies unless it holds a 0x03 byte; the caller keeps it and kPadding
    // more readable bytes unchanged while the reader lives. What those bytes hold does not matter:
    // a read that reaches them fails as it would on zeros.
    CAvcBitReader(const std::uint8_t* data, std::int32_t length, InPlace);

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
    // Slice headers, read for every slice, fit in place; longer payloads go to the heap.
    static constexpr std::size_t kInlineBytes = 128;

    std::uint64_t Window() const;
    const std::uint8_t* Payload() const {
        return m_inPlace != nullptr ? m_inPlace : m_heap.empty() ? m_inline.data() : m_heap.data();
    }
    void CopyWithoutEmulationPrevention(const std::uint8_t* data, std::int32_t length);

    std::array<std::uint8_t, kInlineBytes + kPadding> m_inline;
    std::vector<std::uint8_t> m_heap;
    const std::uint8_t* m_inPlace = nullptr;
    std::int64_t m_bits = 0;  // of payload, without the padding
    std::int64_t m_bitPosition = 0;
    bool m_failed = false;
};

// Read for every slice: kept where the compiler can fold them into the header decoders.
inline std::uint64_t CAvcBitReader::Window() const {
    // The next 57 bits or more, from the current position, zeros past the end.
    std::uint64_t window = 0;
    std::memcpy(&window, Payload() + m_bitPosition / 8, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    return window << (m_bitPosition % 8);
}

inline std::uint32_t CAvcBitReader::Bits(int count) {
    if (m_failed || count == 0) return 0;
    if (m_bitPosition + count > m_bits) {
        m_failed = true;
        return 0;
    }
    const std::uint64_t value = Window() >> (64 - count);
    m_bitPosition += count;
    return static_cast<std::uint32_t>(value);
}

inline std::uint32_t CAvcBitReader::Ue() {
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
