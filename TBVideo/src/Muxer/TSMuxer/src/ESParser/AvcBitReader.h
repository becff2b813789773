#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Reads the bits of bytes of an H.264 NAL unit where they lie and decodes Exp-Golomb codes. Reading
// past the end or a code longer than 32 bits sets failed(); later reads answer 0. The reader holds
// no bytes of its own: read the payload of a CAvcRbsp, where emulation-prevention bytes are gone,
// or raw bytes whose read part holds no 0x03 (BytesRead tells how far to look).
class CAvcBitReader {
public:
    // Readable bytes after the payload, so that a window of eight bytes can be read at any position
    // in it. What they hold does not matter: a read that reaches them fails as it would on zeros.
    static constexpr std::size_t kPadding = 8;

    // The caller keeps the bytes and kPadding more unchanged while the reader lives.
    CAvcBitReader(const std::uint8_t* data, std::int32_t length)
        : m_data(data), m_bits(std::int64_t{length > 0 ? length : 0} * 8) {}

    std::uint32_t Bits(int count);  // count 0..32
    bool Flag() { return Bits(1) != 0; }
    std::uint32_t Ue();
    std::int32_t Se();
    void SkipBytes(std::int32_t count);
    bool ByteAligned() const { return m_bitPosition % 8 == 0; }
    // More payload before the trailing stop bit.
    bool MoreData() const;
    bool failed() const { return m_failed; }
    // Bytes that held a bit read so far.
    std::int32_t BytesRead() const { return static_cast<std::int32_t>((m_bitPosition + 7) / 8); }

private:
    std::uint64_t Window() const;

    const std::uint8_t* m_data;
    std::int64_t m_bits;  // of payload, without the padding
    std::int64_t m_bitPosition = 0;
    bool m_failed = false;
};

// Read for every slice: kept where the compiler can fold them into the header decoders.
inline std::uint64_t CAvcBitReader::Window() const {
    // The next 57 bits or more, from the current position.
    std::uint64_t window = 0;
    std::memcpy(&window, m_data + (m_bitPosition >> 3), sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    return window << (m_bitPosition & 7);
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
    const std::uint64_t window = Window();
    const int leadingZeros = std::countl_zero(window);
    if (leadingZeros > 31 || m_bitPosition + leadingZeros + 1 > m_bits) {
        m_failed = true;
        return 0;
    }
    if (leadingZeros <= 28) {
        // The whole code lies in the window: its 2n + 1 bits read as a number are the value + 1.
        const int length = 2 * leadingZeros + 1;
        if (m_bitPosition + length > m_bits) {
            m_failed = true;
            return 0;
        }
        m_bitPosition += length;
        return static_cast<std::uint32_t>((window >> (64 - length)) - 1);
    }
    m_bitPosition += leadingZeros + 1;
    const std::uint64_t value = (std::uint64_t{1} << leadingZeros) - 1 + Bits(leadingZeros);
    if (value > UINT32_MAX) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}
