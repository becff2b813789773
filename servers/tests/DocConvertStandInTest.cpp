/*
 * Drives a document conversion by hand, from request through description to chunk, and checks how
 * far each exchange gets. The builders put together little-endian messages with a shared header,
 * and the test spoils one thing in them at a time. The recorder takes the answers in place of
 * clients and keeps them as text to compare. Every attempt gets a fresh document number, because a
 * refusal ends the conversion it hits.
 */
#include "servers/conference/DocConvertStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oskit/foundation/Md5.h"

// The gateway's conversion reads what clients send as hostile input: a message it cannot read
// whole, or one out of turn, ends that conversion; a client cannot speak for another's.
namespace {

// Low byte first: Le(1101, 2) gives 0x4D, 0x04. The width must not exceed 8, or the shift would
// run past the 64-bit value.
std::string Le(uint64_t aValue, size_t aWidth) {
  std::string bytes;
  for (size_t i = 0; i < aWidth; ++i) bytes += char((aValue >> (8 * i)) & 0xFF);
  return bytes;
}
// Eleven bytes in all, with the command at bytes 3 and 4, so a message's own fields start at byte
// 11.
std::string Head(uint16_t aCmd, uint16_t aUid, uint32_t aDoc) {
  return Le(1, 1) + Le(1101, 2) + Le(aCmd, 2) + Le(aUid, 2) + Le(aDoc, 4);
}
std::string Hex(const std::string& aDigest) {
  std::string text;
  // Unsigned, because a negative char would index before the digit table.
  for (unsigned char each : aDigest) text += "0123456789abcdef"[each >> 4], text += "0123456789abcdef"[each & 0xF];
  return text;
}
std::string Description(uint16_t aUid, uint32_t aDoc, const std::string& aFile, uint16_t aChunks) {
  return Head(102, aUid, aDoc) + Le(0, 4) + Le(aFile.size(), 4) + Le(0x3000, 4) + Le(aChunks, 2) + Le(1, 2) + "t" +
         Hex(oskit::Md5::digest(aFile));
}
std::string Chunk(uint16_t aUid, uint32_t aDoc, uint16_t aIndex, const std::string& aBytes) {
  return Head(104, aUid, aDoc) + Le(aIndex, 2) + Le(aBytes.size(), 4) + aBytes;
}

struct Recorder : DocConvertStandIn::Outlet {
  // Reads up to byte 13 unchecked, so an answer must hold at least 14 bytes. The casts keep bytes
  // from 0x80 up from turning negative.
  void SendToClient(uint16_t aUid, const std::string& aPath, const std::string& aBytes) override {
    // command, result and parameter of the answer
    replies.push_back(std::to_string(aUid) + " " + aPath + " " + std::to_string(uint8_t(aBytes[3]) | uint8_t(aBytes[4]) << 8) +
                      " " + std::to_string(uint8_t(aBytes[11])) + " " + std::to_string(uint8_t(aBytes[13])));
  }
  void Publish(const std::string& aPath, uint8_t, const std::string&) override { published.push_back(aPath); }
  std::vector<std::string> replies;
  std::vector<std::string> published;
};

TEST(DocConvertStandInTest, TakesOnlyAWholeExchangeInTurnFromItsRequester) {
  Recorder outlet;
  DocConvertStandIn standIn(outlet, 40, std::filesystem::temp_directory_path().string());
  const std::string file = "not a picture";
  standIn.OnRequest(5, 9, "/GW/Req/45/9");
  EXPECT_EQ(outlet.replies.back(), "5 /GW/Req/45/9 101 1 0");
  // Both messages are ignored without ending conversion 9, which is why the wrong chunk count
  // below can still be refused under that number.
  standIn.OnMessage(6, Description(6, 9, file, 1));  // another client speaking for it
  standIn.OnMessage(5, Description(6, 9, file, 1));
  EXPECT_EQ(outlet.replies.size(), 1u);
  standIn.OnMessage(5, Description(5, 9, file, 2));  // a chunk count the size does not give
  EXPECT_EQ(standIn.Lines().back(), "refused 9 description");

  standIn.OnRequest(5, 10, "/GW/Req/45/10");
  // Thirty bytes end two digits into the digest text.
  standIn.OnMessage(5, Description(5, 10, file, 1).substr(0, 30));
  EXPECT_EQ(standIn.Lines().back(), "refused 10 description");

  standIn.OnRequest(5, 11, "/GW/Req/45/11");
  standIn.OnMessage(5, Description(5, 11, file, 1));
  EXPECT_EQ(outlet.replies.back(), "5 /GW/Req/45/11 103 2 0");
  standIn.OnMessage(5, Chunk(5, 11, 1, file));  // out of turn
  EXPECT_EQ(standIn.Lines().back(), "refused 11 chunk");

  standIn.OnRequest(5, 12, "/GW/Req/45/12");
  standIn.OnMessage(5, Description(5, 12, file, 1));
  standIn.OnMessage(5, Chunk(5, 12, 0, file + "more"));  // past the described size
  EXPECT_EQ(standIn.Lines().back(), "refused 12 chunk");

  standIn.OnRequest(5, 13, "/GW/Req/45/13");
  standIn.OnMessage(5, Description(5, 13, file, 1));
  // Same 13 bytes in length as the described file, so the size check passes and only the digest
  // can tell them apart.
  standIn.OnMessage(5, Chunk(5, 13, 0, "NOT a picture"));  // not what the digest says
  EXPECT_EQ(standIn.Lines().back(), "refused 13 digest");
  EXPECT_EQ(outlet.replies.back(), "5 /GW/Req/45/13 107 9 0");

  standIn.OnRequest(5, 14, "/GW/Req/45/14");
  standIn.OnMessage(5, Description(5, 14, file, 1));
  // Size and digest both match here, so the refusal comes from the content itself, which is plain
  // text.
  standIn.OnMessage(5, Chunk(5, 14, 0, file));
  EXPECT_EQ(standIn.Lines().back(), "refused 14 format");
  EXPECT_TRUE(outlet.published.empty());
}

}  // namespace
