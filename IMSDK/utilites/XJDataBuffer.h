#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Growable byte buffer with big-endian integer reads and writes; command heads and bodies are
// built on it. Positioned reads and overwrites advance the offset they are given, and refuse
// (0 or false, offset unchanged) when the bytes they need lie beyond the end.
class XJDataBuffer {
public:
    using Bytes = std::string;  // raw bytes

    XJDataBuffer() = default;
    explicit XJDataBuffer(Bytes data) : buffer_(std::move(data)) {}
    explicit XJDataBuffer(uint64_t length) : buffer_(length, '\0') {}

    static std::string TAG() { return "XJDataBuffer"; }

    const Bytes& buffer() const { return buffer_; }
    Bytes& buffer() { return buffer_; }
    void setBuffer(Bytes data) { buffer_ = std::move(data); }

    uint64_t getBufferLength() const { return buffer_.size(); }
    const Bytes& toBytes() const { return buffer_; }

    uint8_t readByteAtOffest(uint32_t& offset) const;
    int16_t readInt16AtOffset(uint32_t& offset) const;
    int32_t readInt32AtOffset(uint32_t& offset) const;
    // The text from offset up to and including the terminator (or to the end); throws
    // XJException when offset stands at the very end.
    std::optional<std::string> readStringWithTerminator_AtOffset(char terminator, uint32_t& offset) const;
    std::optional<Bytes> readStringBegin_End(uint32_t begin, uint32_t end) const;

    bool writeByte(uint8_t value);
    bool writeChar(int8_t value);
    bool writeInt16(int16_t value);
    bool writeInt32(int32_t value);
    bool writeInt64(int64_t value);
    bool writeString(const std::string& text);
    bool writeData(const Bytes& data);
    bool writeBuffer(const XJDataBuffer& other);
    bool writeByte_AtOffset(uint8_t value, uint32_t& offset);
    bool writeBuffer_AtOffset(const XJDataBuffer& other, uint32_t& offset);

private:
    bool hasBytes(uint32_t offset, uint64_t count) const { return uint64_t{offset} + count <= buffer_.size(); }
    uint64_t readBigEndian(uint32_t& offset, unsigned width) const;
    void appendBigEndian(uint64_t value, unsigned width);

    Bytes buffer_;
};
