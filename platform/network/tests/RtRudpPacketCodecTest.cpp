/*
 * Checks how RUDP packets and acknowledgement ranges look as bits and how the readers treat bad
 * input. Some tests compare exact bits or size limits, others send whole datagrams through
 * MakeDatagram and ParseDatagram and compare the fields. The refusal tests feed Read shortened or
 * hand-written streams and look at what it reports. No test depends on another having run.
 */
#include "platform/network/RtRudpPacketCodec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "RudpTestSupport.h"
#include "platform/network/RtRudpAckRanges.h"

namespace {

// Gives only the bits in use, highest bit of each byte first: bit 10 sits in byte 1 and is shifted
// down by 5.
std::string Bits(const BitStream& aStream) {
  std::string text;
  for (int i = 0; i < aStream.GetNumberOfBitsUsed(); ++i)
    text += (aStream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return text;
}

TEST(RtRudpPacketCodec, KeepAliveTakesThirtyFourBitsInTheWireOrder) {
  RtRudpPacket keepAlive;
  keepAlive.pduType = RUDP_PDU_KEEPALIVE;
  keepAlive.reliability = RUDP_RELIABLE;
  keepAlive.packetNo = 0x0102;
  BitStream stream;
  CRtRudpPacketCodec::Write(stream, keepAlive);
  // type 4, reliability 2, number low byte then high byte, not split, length 0 compressed (1 1 0000)
  EXPECT_EQ(Bits(stream), "00000100" "010" "00000010" "00000001" "0" "110000");
}

// A leading 1 replaces a zero high byte, and a second 1 replaces a zero upper half of the low
// byte. So 15 takes 1+1+4=6 bits, 255 takes 1+1+8=10 and 256 takes 1+16=17.
TEST(RtRudpPacketCodec, CompressedSixteenBitLengthsHaveThreeShapes) {
  struct Case {
    uint16_t value;
    int bits;
  } cases[] = {{0, 6}, {15, 6}, {16, 10}, {255, 10}, {256, 17}, {1499, 17}};
  for (const Case& c : cases) {
    BitStream stream;
    stream.WriteCompressed(c.value);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.value;
    uint16_t back = 0;
    ASSERT_TRUE(stream.ReadCompressed(back));
    EXPECT_EQ(back, c.value);
  }
}

TEST(RtRudpPacketCodec, SizesAtTheDefaultMtu) {
  // An unreliable payload loses 32 bytes of the MTU. The packet number costs 2 more, channel and
  // ordering number another 3, and the split fields another 6, which gives 1157 for an ordered
  // fragment.
  EXPECT_EQ(CRtRudpPacketCodec::MaxUnsplitPayload(1200, RUDP_UNRELIABLE), 1168u);
  EXPECT_EQ(CRtRudpPacketCodec::MaxUnsplitPayload(1200, RUDP_RELIABLE), 1166u);
  EXPECT_EQ(CRtRudpPacketCodec::MaxUnsplitPayload(1200, RUDP_RELIABLE_ORDER), 1163u);
  EXPECT_EQ(CRtRudpPacketCodec::FragmentPayload(1200, RUDP_RELIABLE_ORDER), 1157u);
  // The largest MTU a connection accepts still keeps unsplit payloads below what readers refuse.
  EXPECT_EQ(CRtRudpPacketCodec::MaxUnsplitPayload(1531, RUDP_UNRELIABLE), 1499u);
  EXPECT_TRUE(CRtRudpPacketCodec::Fits(1, 1200, RUDP_RELIABLE_ORDER, 1163, false));
  EXPECT_FALSE(CRtRudpPacketCodec::Fits(200, 1200, RUDP_RELIABLE_ORDER, 1163, false));
}

TEST(RtRudpPacketCodec, EveryReliabilityAndSplitShapeReadsBackAsWritten) {
  // The values sit at the edges: channel 31 fills its five bits, 65535 fills a 16-bit number, and
  // 300 bytes need the longest length shape.
  const std::vector<PacketFields> packets = {
      {RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 0, 0, 0, "plain"},
      {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 31, 65535, 0, 0, 0, "seq"},
      {RUDP_PDU_DATA, RUDP_RELIABLE, 65535, 0, 0, 0, 0, 0, std::string(300, 'r')},
      {RUDP_PDU_DATA, RUDP_RELIABLE_SEQ, 7, 3, 9, 0, 0, 0, "rs"},
      {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 8, 4, 10, 513, 300, 301, "fragment"},
      {RUDP_PDU_SHUTDOWN, RUDP_RELIABLE_ORDER, 9, 0, 11, 0, 0, 0, ""},
  };
  const ParsedDatagram parsed = ParseDatagram(MakeDatagram(packets, {{1, 1}, {5, 9}}));
  ASSERT_TRUE(parsed.valid);
  ASSERT_EQ(parsed.acks.size(), 2u);
  EXPECT_EQ(parsed.acks[1].minIndex, 5);
  EXPECT_EQ(parsed.acks[1].maxIndex, 9);
  ASSERT_EQ(parsed.packets.size(), packets.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    const PacketFields& want = packets[i];
    const PacketFields& got = parsed.packets[i];
    EXPECT_EQ(got.type, want.type) << i;
    EXPECT_EQ(got.reliability, want.reliability) << i;
    EXPECT_EQ(got.payload, want.payload) << i;
    EXPECT_EQ(got.splitCount, want.splitCount) << i;
    EXPECT_EQ(got.splitIndex, want.splitIndex) << i;
    if (RtRudpPacket::IsReliable(want.reliability)) {
      EXPECT_EQ(got.number, want.number) << i;
    }
    if (RtRudpPacket::IsOrdered(want.reliability)) {
      EXPECT_EQ(got.channel, want.channel) << i;
      EXPECT_EQ(got.order, want.order) << i;
    }
  }
}

TEST(RtRudpPacketCodec, MalformedPacketsNameTheFieldThatFailed) {
  const std::string whole = MakeDatagram({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 3, 2, 5, 0, 0, 0, "abc"}});
  // Each cut ends inside the named field. After the datagram's flag bit, the type ends at bit 9,
  // reliability at 12, channel at 17, ordering number at 33, packet number at 49, split flag at 50
  // and the 6-bit length at 56. Seven bytes are exactly 56 bits, so only the payload is missing.
  struct Case {
    size_t bytes;
    const char* field;
  } cases[] = {{1, "pduType"}, {2, "channelID"}, {4, "orderingID"}, {6, "packetNo"}, {7, "data"}};
  for (const Case& c : cases) {
    BitStream stream(reinterpret_cast<const unsigned char*>(whole.data()), unsigned(c.bytes), false);
    bool flag = false;
    // Read starts at the packet type, so the datagram's leading flag has to be consumed first.
    ASSERT_TRUE(stream.ReadBit(flag));
    RtRudpPacket packet;
    const char* field = "";
    bool lengthRead = false;
    uint32_t length = 0;
    EXPECT_FALSE(CRtRudpPacketCodec::Read(stream, packet, field, lengthRead, length)) << c.bytes;
    EXPECT_STREQ(field, c.field) << c.bytes;
    EXPECT_EQ(packet.data, nullptr);
  }
}

TEST(RtRudpPacketCodec, PayloadOfFifteenHundredBytesIsRefused) {
  // Written by hand: no sender of ours makes such a packet.
  BitStream stream;
  const unsigned char type = RUDP_PDU_DATA, reliability = RUDP_UNRELIABLE;
  stream.WriteBits(&type, 8);
  stream.WriteBits(&reliability, 3);
  stream.WriteZeroBit();
  // All 1500 bytes do follow, so the refusal comes from the size limit and not from a short
  // stream. The length is still handed back for the caller to report.
  stream.WriteCompressed(uint16_t(1500));
  const std::string payload(1500, 'x');
  stream.WriteAlignedBytes(reinterpret_cast<const unsigned char*>(payload.data()), 1500);
  RtRudpPacket packet;
  const char* field = "";
  bool lengthRead = false;
  uint32_t length = 0;
  EXPECT_FALSE(CRtRudpPacketCodec::Read(stream, packet, field, lengthRead, length));
  EXPECT_STREQ(field, "byteLength");
  EXPECT_TRUE(lengthRead);
  EXPECT_EQ(length, 1500u);
}

TEST(RtRudpAckRanges, NumbersMergeIntoRangesAndLeaveWhenWritten) {
  CRtRudpAckRanges ranges;
  // 6 joins 5 and 7 into one range, the second 1 changes nothing, and 2 extends 1 although 9 came
  // in between.
  for (uint16_t n : {5, 7, 6, 1, 1, 9, 2, 65535}) ranges.Insert(n);
  ASSERT_EQ(ranges.Size(), 4u);  // 1-2, 5-7, 9, 65535
  EXPECT_EQ(ranges.GetRanges()[1].minIndex, 5);
  EXPECT_EQ(ranges.GetRanges()[1].maxIndex, 7);

  BitStream stream;
  // A count takes at most 17 bits and a full range 33 (a flag and two 16-bit ends), so three
  // ranges need 17+99=116 bits. The limit of 115 is one short, and the ranges not written stay for
  // a later call.
  ranges.WriteAndRemove(stream, 50 + 33 + 33 - 1);  // room for two ranges only
  EXPECT_EQ(ranges.Size(), 2u);
  EXPECT_EQ(ranges.GetRanges()[0].minIndex, 9);
  std::vector<CRtRudpAckRanges::Range> read;
  ASSERT_TRUE(CRtRudpAckRanges::Read(stream, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].minIndex, 1);
  EXPECT_EQ(read[0].maxIndex, 2);
}

TEST(RtRudpAckRanges, RangeWhoseMaximumIsBelowItsMinimumIsRefused) {
  BitStream stream;
  stream.WriteCompressed(uint16_t(1));
  // A zero bit announces that a separate maximum follows the minimum.
  stream.WriteZeroBit();
  CRtRudpPacketCodec::WriteU16(stream, 9);
  CRtRudpPacketCodec::WriteU16(stream, 3);
  std::vector<CRtRudpAckRanges::Range> read;
  EXPECT_FALSE(CRtRudpAckRanges::Read(stream, read));
}

}  // namespace
