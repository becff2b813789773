/*
 * Turns typed values into bytes and back on top of the Write, Read, Seek and Tell that a derived
 * archive supplies. The stream operators end in WriteBytes and ReadBytes, which set a lasting
 * error flag on a short transfer, so callers can chain many fields and check once at the end.
 */
#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

#include <cstring>

// Seeks to the end and back, leaving the position as it was. A position past the end gives 0
// instead of wrapping to a huge count.
uint64_t CNDFArchive::GetRemaining()
{
    const int64_t position = Tell();
    Seek(2, 0);
    const int64_t end = Tell();
    Seek(0, position);
    return end > position ? static_cast<uint64_t>(end - position) : 0;
}

template <class T>
CNDFArchive& CNDFArchive::WriteValue(T value)
{
    if constexpr (sizeof(T) > 1) ConvertByteOrder(&value, sizeof value);
    WriteBytes(&value, sizeof value);
    return *this;
}

template <class T>
CNDFArchive& CNDFArchive::ReadValue(T& value)
{
    // Reading into a local leaves the caller's variable unchanged after a short read.
    T read{};
    if (ReadBytes(&read, sizeof read)) {
        if constexpr (sizeof(T) > 1) ConvertByteOrder(&read, sizeof read);
        value = read;
    }
    return *this;
}

CNDFArchive& CNDFArchive::operator<<(uint8_t value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator<<(uint16_t value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator<<(int16_t value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator<<(uint32_t value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator<<(int32_t value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator<<(float value) { return WriteValue(value); }
CNDFArchive& CNDFArchive::operator>>(uint8_t& value) { return ReadValue(value); }
CNDFArchive& CNDFArchive::operator>>(uint16_t& value) { return ReadValue(value); }
CNDFArchive& CNDFArchive::operator>>(int16_t& value) { return ReadValue(value); }
CNDFArchive& CNDFArchive::operator>>(uint32_t& value) { return ReadValue(value); }
CNDFArchive& CNDFArchive::operator>>(int32_t& value) { return ReadValue(value); }
CNDFArchive& CNDFArchive::operator>>(float& value) { return ReadValue(value); }

bool CNDFArchive::WriteBytes(const void* data, uint32_t length)
{
    if (length == 0) return true;
    // Null data with a nonzero length counts as a write error.
    const bool complete = data && Write(data, length) == length;
    if (!complete) m_bWriteError = true;
    return complete;
}

bool CNDFArchive::ReadBytes(void* data, uint32_t length)
{
    if (length == 0) return true;
    const bool complete = Read(data, length) == length;
    if (!complete) m_bReadError = true;
    return complete;
}
