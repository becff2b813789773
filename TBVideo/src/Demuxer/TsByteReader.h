#pragma once

#include <cstdint>

// Reads big-endian fields from a bounded span. A read past the end yields 0 and marks the reader
// failed, so a parser checks Failed() once after a run of fields instead of before every field.
class TsByteReader {
public:
    TsByteReader(const std::uint8_t* data, std::int32_t length) : m_data(data), m_length(length > 0 ? length : 0) {}

    std::uint8_t U8() { return Has(1) ? m_data[m_position++] : Fail(); }
    std::uint16_t U16()
    {
        std::uint16_t high = U8();
        return static_cast<std::uint16_t>((high << 8) | U8());
    }
    std::uint32_t U32()
    {
        std::uint32_t high = U16();
        return (high << 16) | U16();
    }
    void Skip(std::int32_t count)
    {
        if (count < 0 || !Has(count)) {
            Fail();
            return;
        }
        m_position += count;
    }

    bool Has(std::int32_t count) const { return !m_failed && count <= m_length - m_position; }
    std::int32_t Remaining() const { return m_failed ? 0 : m_length - m_position; }
    std::int32_t Position() const { return m_position; }
    const std::uint8_t* Current() const { return m_data + m_position; }
    bool Failed() const { return m_failed; }

private:
    std::uint8_t Fail()
    {
        m_failed = true;
        return 0;
    }

    const std::uint8_t* m_data;
    std::int32_t m_length;
    std::int32_t m_position = 0;
    bool m_failed = false;
};
