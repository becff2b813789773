#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "stored forms are the little-endian order of the host");

// The byte stream through which every stored form of the library is written and read.
// Origins of Seek: 0 start, 1 current position, 2 end.
class CNDFArchive {
public:
    CNDFArchive() = default;
    CNDFArchive(const CNDFArchive&) = delete;
    CNDFArchive& operator=(const CNDFArchive&) = delete;
    virtual ~CNDFArchive() = default;

    virtual int32_t ConvertByteOrder(void* value, uint32_t size) { return 0; }
    virtual uint32_t Write(const void* data, uint32_t length) { return 0; }
    virtual uint32_t Read(void* data, uint32_t length) { return 0; }
    virtual int64_t Seek(int32_t origin, int64_t offset) { return 0; }
    virtual int64_t Tell() { return 0; }
    virtual uint32_t GetLength() { return 0; }
    // Bytes between the position and the end of the data.
    virtual uint64_t GetRemaining();

    CNDFArchive& operator<<(uint8_t value);
    CNDFArchive& operator<<(uint16_t value);
    CNDFArchive& operator<<(int16_t value);
    CNDFArchive& operator<<(uint32_t value);
    CNDFArchive& operator<<(int32_t value);
    CNDFArchive& operator<<(float value);
    CNDFArchive& operator>>(uint8_t& value);
    CNDFArchive& operator>>(uint16_t& value);
    CNDFArchive& operator>>(int16_t& value);
    CNDFArchive& operator>>(uint32_t& value);
    CNDFArchive& operator>>(int32_t& value);
    CNDFArchive& operator>>(float& value);

    // Whole-block transfers that remember a short transfer.
    bool WriteBytes(const void* data, uint32_t length);
    bool ReadBytes(void* data, uint32_t length);
    // Checked before a length or count read from stored data is allocated or read.
    bool CanRead(uint64_t bytes) { return GetRemaining() >= bytes; }
    bool HasReadError() const { return m_bReadError; }
    bool HasWriteError() const { return m_bWriteError; }
    void MarkReadError() { m_bReadError = true; }

private:
    template <class T>
    CNDFArchive& WriteValue(T value);
    template <class T>
    CNDFArchive& ReadValue(T& value);

    bool m_bReadError = false;
    bool m_bWriteError = false;
};
