// The wire forms of an own video frame: the stream header, full and short, and the older
// fixed header of clients other than 3 and 5.

#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> aBytes) {
  std::string out;
  for (int byte : aBytes) out.push_back(static_cast<char>(byte));
  return out;
}

TEST(VideoStreamHeaderTest, FullShortAndOlderFormsLayTheirFieldsWhereReadersLookForThem) {
  const std::string payload = "frame";
  VideoStreamHeader header;
  header.subType = 1;
  header.keyFrame = true;
  header.width = 1280;
  header.height = 720;
  header.timeStamp = 0x01020304;
  header.frameIndex = 7;
  header.payloadLength = static_cast<uint32_t>(payload.size());
  const auto* data = reinterpret_cast<const uint8_t*>(payload.data());

  EXPECT_EQ(Bytes({1, 0x88, 19, 0x00, 0x05, 0xD0, 0x02, 4, 3, 2, 1, 7, 0, 0, 0, 5, 0, 0, 0}) + payload,
            header.Pack(data));

  // A short header keeps its three bits of frame type and carries nothing else.
  VideoStreamHeader shortHeader = header;
  shortHeader.frameType = 2;
  shortHeader.keyFrame = false;
  shortHeader.subType = 9;  // only three bits travel
  EXPECT_EQ(Bytes({1, 0x0A, 3}) + payload, shortHeader.Pack(data));

  const std::string older = header.PackLegacy(data);
  ASSERT_EQ(48 + payload.size(), older.size());
  EXPECT_EQ(Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x05, 0, 0, 0xD0, 0x02, 0, 0}), older.substr(0, 20));
  EXPECT_EQ(std::string(20, '\0'), older.substr(20, 20));
  EXPECT_EQ(Bytes({7, 0, 0, 0, 5, 0, 0, 0}) + payload, older.substr(40));
}

// Received frames are hostile: the header's lengths must fit the data before the payload is used.
TEST(VideoStreamHeaderTest, UnpackingRefusesHeadersThatDoNotFitTheFrame) {
  std::vector<uint8_t> frame(19 + 100, 0);
  frame[0] = 1;
  frame[2] = 19;
  frame[15] = 100;
  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  EXPECT_TRUE(header.Unpack(frame.data(), uint32_t(frame.size()), payload));
  EXPECT_EQ(header.payloadLength, 100u);
  EXPECT_EQ(payload, frame.data() + 19);
  frame[15] = 99;  // the header says one byte less than follows
  EXPECT_FALSE(header.Unpack(frame.data(), uint32_t(frame.size()), payload));
  EXPECT_EQ(payload, nullptr);
  EXPECT_FALSE(header.Unpack(frame.data(), 2, payload));
  frame[2] = 200;  // a header longer than the data
  EXPECT_FALSE(header.Unpack(frame.data(), uint32_t(frame.size()), payload));
  EXPECT_FALSE(header.UnpackLegacy(frame.data(), VideoStreamHeader::kLegacyHeaderLength - 1, payload));
}

}  // namespace
