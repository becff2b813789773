// What the depacketiser accepts from the network, and where it finds the payload.
#include <gtest/gtest.h>

#include "VoiceEngine/RtpHeader.h"

namespace {

// Builds a 12-byte fixed header, then extraHeader zero bytes for CSRCs or an extension, then the
// payload. The first byte holds the version in its top two bits, then the padding bit (0x20), the
// extension bit (0x10) and the CSRC count in the low four.
std::vector<std::uint8_t> rtpPacket(std::uint8_t first, std::size_t extraHeader, std::size_t payload)
{
    // 0x67 is payload type 103 with the marker clear, and the timestamp bytes 0x03E8 make 1000, as
    // the first test expects.
    std::vector<std::uint8_t> packet{first, 0x67, 0x12, 0x34, 0, 0, 0x03, 0xE8, 0xDE, 0xAD, 0xBE, 0xEF};
    packet.insert(packet.end(), extraHeader, 0);
    packet.insert(packet.end(), payload, 0x55);
    return packet;
}

}  // namespace

TEST(RtpHeader, ReadsTheFieldsAndFindsThePayload)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        std::size_t offset;
        std::size_t length;
    };
    // The 8 extra bytes are the 4-byte extension head and one 32-bit word, so the payload starts
    // at 12 + 8 = 20.
    auto withExtension = rtpPacket(0x90, 8, 20);
    withExtension[12 + 3] = 1;  // one word of extension after its 4-byte head
    auto padded = rtpPacket(0xA0, 0, 20);
    // The last byte counts the padding including itself, so 20 - 4 leaves 16 bytes of payload.
    padded.back() = 4;
    auto withCsrcs = rtpPacket(0x82, 8, 20);
    for (const Case& test : {Case{"plain", rtpPacket(0x80, 0, 20), 12, 20}, Case{"two CSRCs", withCsrcs, 20, 20},
                             Case{"extension", withExtension, 20, 20}, Case{"padding", padded, 12, 16}}) {
        auto header = voe::RtpHeader::parse(test.packet.data(), test.packet.size());
        ASSERT_TRUE(header) << test.name;
        EXPECT_EQ(header->payloadOffset, test.offset) << test.name;
        EXPECT_EQ(header->payloadLength, test.length) << test.name;
        EXPECT_EQ(header->payloadType, 103) << test.name;
        EXPECT_EQ(header->sequence, 0x1234) << test.name;
        EXPECT_EQ(header->timestamp, 1000u) << test.name;
        EXPECT_EQ(header->ssrc, 0xDEADBEEFu) << test.name;
    }
}

TEST(RtpHeader, RefusesPacketsWhoseLengthsDoNotAddUp)
{
    // The head claims 200 words, 800 bytes, but the packet ends right after the head.
    auto extensionPastEnd = rtpPacket(0x90, 4, 0);
    extensionPastEnd[12 + 3] = 200;
    auto paddingPastEnd = rtpPacket(0xA0, 0, 3);
    paddingPastEnd.back() = 40;
    // Since the count includes its own byte, the smallest valid padding is 1.
    auto zeroPadding = rtpPacket(0xA0, 0, 3);
    zeroPadding.back() = 0;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
    };
    // Each packet breaks one rule. For instance, 0x8F announces 15 CSRCs, 60 bytes, where only 8
    // follow, and 1500 payload bytes plus the header make 1512.
    for (const Case& test : {Case{"shorter than the fixed header", std::vector<std::uint8_t>(11, 0x80)},
                             Case{"version 1", rtpPacket(0x40, 0, 20)},
                             Case{"no payload", rtpPacket(0x80, 0, 0)},
                             Case{"CSRC list past the end", rtpPacket(0x8F, 8, 0)},
                             Case{"extension head cut off", rtpPacket(0x90, 2, 0)},
                             Case{"extension past the end", extensionPastEnd},
                             Case{"padding past the end", paddingPastEnd},
                             Case{"padding count of zero", zeroPadding},
                             Case{"longer than a network frame", rtpPacket(0x80, 0, 1500)}}) {
        EXPECT_FALSE(voe::RtpHeader::parse(test.packet.data(), test.packet.size())) << test.name;
    }
    EXPECT_FALSE(voe::RtpHeader::parse(nullptr, 40));
}

TEST(RtpHeader, WritesWhatItReads)
{
    voe::RtpHeader header;
    header.marker = true;
    header.payloadType = 110;
    // The sequence number is the largest that 16 bits hold, and the timestamp lies close to its
    // 32-bit limit, so a field cut short in either direction would show.
    header.sequence = 65535;
    header.timestamp = 0xFFFFFF00u;
    header.ssrc = 7;
    std::vector<std::uint8_t> packet;
    header.write({1, 2, 3}, packet);
    ASSERT_EQ(packet.size(), 15u);
    // The marker is the top bit: 0x80 | 0x6E = 0xEE.
    EXPECT_EQ(packet[1], 0xEE);  // marker and payload type 110
    auto read = voe::RtpHeader::parse(packet.data(), packet.size());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->marker);
    EXPECT_EQ(read->sequence, 65535);
    EXPECT_EQ(read->timestamp, 0xFFFFFF00u);
    EXPECT_EQ(read->ssrc, 7u);
    EXPECT_EQ(read->payloadLength, 3u);
}
