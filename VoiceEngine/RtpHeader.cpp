/*
 * Reads and writes RTP packets byte by byte in network order, so the host's byte order and the
 * alignment of the data do not matter. parse steps over the CSRC list and extension, takes padding
 * off the end and returns the payload's place in the caller's buffer, not a copy. write appends to
 * the packet and ignores payloadOffset and payloadLength.
 */
#include "VoiceEngine/RtpHeader.h"

namespace voe {

namespace {

std::uint16_t read16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t read32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void append32(std::vector<std::uint8_t>& packet, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        packet.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

}  // namespace

std::optional<RtpHeader> RtpHeader::parse(const std::uint8_t* data, std::size_t length)
{
    if (!data || length < fixedLength || length > maxPacketLength || (data[0] >> 6) != 2) {
        return std::nullopt;
    }
    RtpHeader header;
    header.marker = (data[1] & 0x80) != 0;
    header.payloadType = data[1] & 0x7F;
    header.sequence = read16(data + 2);
    header.timestamp = read32(data + 4);
    header.ssrc = read32(data + 8);

    // The low four bits count 4-byte CSRC entries, so a count of 2 gives 12 + 8 = 20. The result
    // may lie past the end; the checks below catch that before anything is read there.
    std::size_t offset = fixedLength + 4 * std::size_t{data[0] & 0x0Fu};
    if ((data[0] & 0x10) != 0) {
        if (offset + 4 > length) {
            return std::nullopt;
        }
        // The length field counts 32-bit words after the extension's own 4-byte header: a value of
        // 1 skips 8 bytes.
        offset += 4 + 4 * std::size_t{read16(data + offset + 2)};
    }
    std::size_t end = length;
    if ((data[0] & 0x20) != 0) {
        // The last byte counts the padding with itself included, so zero cannot be valid.
        std::size_t padding = data[length - 1];
        if (padding == 0 || padding > end) {
            return std::nullopt;
        }
        end -= padding;
    }
    if (offset >= end) {
        return std::nullopt;
    }
    header.payloadOffset = offset;
    header.payloadLength = end - offset;
    return header;
}

void RtpHeader::write(const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& packet) const
{
    packet.push_back(0x80);
    packet.push_back(static_cast<std::uint8_t>((marker ? 0x80 : 0) | (payloadType & 0x7F)));
    packet.push_back(static_cast<std::uint8_t>(sequence >> 8));
    packet.push_back(static_cast<std::uint8_t>(sequence & 0xFF));
    append32(packet, timestamp);
    append32(packet, ssrc);
    packet.insert(packet.end(), payload.begin(), payload.end());
}

}  // namespace voe
