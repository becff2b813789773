/*
 * Builds and takes apart command bytes held in one growable string. Integer reads and appends go
 * through a pair of big-endian helpers, so the byte order is settled in one place whatever the
 * host's own order. Positioned operations check their range first and move the caller's offset
 * only once they go ahead, which lets calls be chained with one offset variable. Plain writes
 * append at the end and answer true.
 */
#include "IMSDK/utilites/XJDataBuffer.h"

#include "IMSDK/utilites/XJException.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/TextEncoding.h"

// Bytes 03 23 give 3, then 3 * 256 + 35 = 803. A 0 may be a stored zero or a refused read; only
// the unmoved offset tells them apart.
uint64_t XJDataBuffer::readBigEndian(uint32_t& offset, unsigned width) const {
    if (!hasBytes(offset, width)) {
        return 0;
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
        // signed, which would set the higher bits.
        value = (value << 8) | static_cast<uint8_t>(buffer_[offset + i]);
    }
    offset += width;
    return value;
}

// Takes the highest byte first: for width 2 the shifts are 8 and 0, so 803 is appended as 03 23.
void XJDataBuffer::appendBigEndian(uint64_t value, unsigned width) {
    for (unsigned i = width; i > 0; --i) {
        buffer_.push_back(static_cast<char>(value >> (8 * (i - 1))));
    }
}

uint8_t XJDataBuffer::readByteAtOffest(uint32_t& offset) const {
    return static_cast<uint8_t>(readBigEndian(offset, 1));
}

int16_t XJDataBuffer::readInt16AtOffset(uint32_t& offset) const {
    // Going through the unsigned type keeps the bit pattern: FF FE is 65534 and becomes -2.
    return static_cast<int16_t>(static_cast<uint16_t>(readBigEndian(offset, 2)));
}

int32_t XJDataBuffer::readInt32AtOffset(uint32_t& offset) const {
    return static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(offset, 4)));
}

std::optional<std::string> XJDataBuffer::readStringWithTerminator_AtOffset(char terminator, uint32_t& offset) const {
    if (offset > buffer_.size()) {
        return std::nullopt;
    }
    const size_t found = buffer_.find(terminator, offset);
    const size_t end = found == Bytes::npos ? buffer_.size() : found + 1;
    // A found terminator puts end past offset, so this holds just when offset equals the buffer's
    // size, an empty buffer at offset 0 included. An offset beyond the size has already answered
    // none.
    if (end == offset) {
        XJLog::errorWithTag_andInfo(TAG(), "read terminator len err!");
        throw XJException::Reason("read termainator len err!");
    }
    const std::string_view bytes(buffer_.data() + offset, end - offset);
    // Moved before the text is converted, so the bytes count as read whatever the conversion
    // answers.
    offset = static_cast<uint32_t>(end);
    return oskit::TextEncoding::utf8Text(bytes);
}

std::optional<XJDataBuffer::Bytes> XJDataBuffer::readStringBegin_End(uint32_t begin, uint32_t end) const {
    // An empty range, begin equal to end, is refused too and does not give empty bytes.
    if (begin >= end || end > buffer_.size()) {
        return std::nullopt;
    }
    return buffer_.substr(begin, end - begin);
}

bool XJDataBuffer::writeByte(uint8_t value) {
    buffer_.push_back(static_cast<char>(value));
    return true;
}

bool XJDataBuffer::writeChar(int8_t value) {
    buffer_.push_back(static_cast<char>(value));
    return true;
}

bool XJDataBuffer::writeInt16(int16_t value) {
    appendBigEndian(static_cast<uint16_t>(value), 2);
    return true;
}

bool XJDataBuffer::writeInt32(int32_t value) {
    appendBigEndian(static_cast<uint32_t>(value), 4);
    return true;
}

bool XJDataBuffer::writeInt64(int64_t value) {
    appendBigEndian(static_cast<uint64_t>(value), 8);
    return true;
}

bool XJDataBuffer::writeString(const std::string& text) {
    buffer_ += text;
    return true;
}

bool XJDataBuffer::writeData(const Bytes& data) {
    buffer_ += data;
    return true;
}

bool XJDataBuffer::writeBuffer(const XJDataBuffer& other) {
    buffer_ += other.buffer_;
    return true;
}

bool XJDataBuffer::writeByte_AtOffset(uint8_t value, uint32_t& offset) {
    if (!hasBytes(offset, 1)) {
        return false;
    }
    buffer_[offset] = static_cast<char>(value);
    offset += 1;
    return true;
}

bool XJDataBuffer::writeBuffer_AtOffset(const XJDataBuffer& other, uint32_t& offset) {
    if (!hasBytes(offset, other.buffer_.size())) {
        return false;
    }
    const Bytes bytes = other.buffer_;  // the other buffer may be this one
    // Replaces as many bytes as it inserts, so the buffer's length stays the same.
    buffer_.replace(offset, bytes.size(), bytes);
    offset += static_cast<uint32_t>(bytes.size());
    return true;
}
