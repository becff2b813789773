#include "ZAVudeRIV/src/conf/engine/pdu/CRTPPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HeaderCase {
  std::vector<uint8_t> header;  // the packet's first bytes; the rest is payload up to 172
  int32_t headerLength;
};

TEST(CRTPPacketTest, HeaderLengthCountsSourcesAndTheWholeExtension) {
  const HeaderCase cases[] = {
      {{0x80}, 12},
      {{0x82}, 20},
      // Extension with a zero profile word and two words of its own.
      {{0x91, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 28},
      // A profile word other than 0 does not change how long the extension is.
      {{0x90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBE, 0xDE, 0, 3}, 28},
      {{0x90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBE, 0xDE, 0, 0}, 16},
      // An extension longer than the packet: the header is the whole packet, no payload.
      {{0x90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, 172},
      {{0x8F}, 72},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(172, 0);
    std::copy(c.header.begin(), c.header.end(), bytes.begin());
    CRTPPacket packet(bytes.data(), 172);
    EXPECT_EQ(packet.GetHeaderLength(), c.headerLength) << int(c.header[0]);
    EXPECT_EQ(packet.GetPayloadLength(), 172 - c.headerLength) << int(c.header[0]);
  }
}

TEST(CRTPPacketTest, BufferGrowsToTheDataAndSsrcIsNetworkOrder) {
  std::vector<uint8_t> bytes(2000, 0);
  bytes[0] = 0x80;
  CRTPPacket packet(bytes.data(), 40);
  EXPECT_EQ(packet.GetCapacity(), CRTPPacket::kMinimumCapacity);
  packet.SetSSRC(0x01020304);
  EXPECT_EQ(std::vector<uint8_t>(packet.GetData() + 8, packet.GetData() + 12), (std::vector<uint8_t>{1, 2, 3, 4}));
  packet.SetData(bytes.data(), 2000);
  EXPECT_EQ(packet.GetCapacity(), 2000);
  EXPECT_EQ(packet.GetLength(), 2000);
  EXPECT_EQ(packet.GetPayloadLength(), 1988);

  // A packet shorter than the fixed header has no payload and no room for a source.
  CRTPPacket tiny(bytes.data(), 5);
  EXPECT_EQ(tiny.GetPayloadLength(), 0);
  tiny.SetSSRC(1);
  EXPECT_EQ(tiny.GetData()[8], 0);
}

}  // namespace
