/*
 * Pins the byte layouts of data updates and records, and the helpers around them. Most cases build
 * an update, serialize it, compare the bytes with an independently packed Python struct and read
 * them back; others damage valid bytes and expect refusal. The stream cases add a pair of channel
 * managers, one for each direction, which must both have seen a stream's create before its compact
 * modifies can be written or read. In these tests an empty string stands for a failed write and a
 * null pointer for a failed read.
 */
#include "platform/sdemp/SdempData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/SdempDataList.h"
#include "platform/sdemp/SdempDataRecord.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "platform/stnlib/StnByteStream.h"
#include "testing/PythonBytes.h"

namespace {

// Sets five optional fields, uid, attrib, param_dw2, in and the block, and leaves the others at
// their defaults, so the tests cover both present and absent fields. Several tests rely on the
// byte offsets this gives.
SdempDataPtr WorkedExample() {
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/a", "xyz");
  update->uid = std::string("\x01\x02", 2);
  update->attrib = 2;
  update->param_dw2 = 0xFFFFFFFF;
  update->in = 1;
  return update;
}

TEST(SdempDataTest, WorkedExampleMatchesTheLayoutTable) {
  SdempDataPtr update = WorkedExample();
  // GetLength counts everything but the three block bytes: the fields up to and including the
  // block length take 28, and the total written in front is 31.
  EXPECT_EQ(28u, update->GetLength());
  // total, flags, mode, type, action, path, uid, attrib, dw2, in, block length, block
  const std::string expected =
      PythonBytes("struct.pack('<IHBBBH2sH2sBIHI3s', 31, 0xD5, 0, 3, 1, 2, b'/a', 2, b'\\x01\\x02', 2, 0xFFFFFFFF, 1, 3, b'xyz')");
  EXPECT_EQ(expected, Serialized(*update));
  SdempDataPtr back = Deserialized(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ("/a", back->path);
  EXPECT_EQ(update->uid, back->uid);
  EXPECT_EQ(2, back->attrib);
  EXPECT_EQ(0xFFFFFFFFu, back->param_dw2);
  EXPECT_EQ(1u, back->in);
  EXPECT_EQ("xyz", Bytes(back->param_bs));
}

TEST(SdempDataTest, EmptyFieldsAreLeftOutAndTheLocalFlagDoesNotTravel) {
  SdempDataPtr bare = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/abc");
  EXPECT_EQ(PythonBytes("struct.pack('<IHBBBH4s', 15, 0, 0, 1, 1, 4, b'/abc')"), Serialized(*bare));
  bare->in = SDEMP_IN_REANNOUNCED_BIT;
  // The local bit makes the field non-zero, so its flag 0x80 and two bytes are written, growing
  // the form from 15 to 17, but the bit is masked and the value sent is 0.
  const std::string bytes = Serialized(*bare);
  EXPECT_EQ(PythonBytes("struct.pack('<IHBBBH4sH', 17, 0x80, 0, 1, 1, 4, b'/abc', 0)"), bytes);
  EXPECT_EQ(0u, Deserialized(bytes)->in);
}

TEST(SdempDataTest, TextLengthsAreBoundedBothWays) {
  // The slash and 32765 letters make 32766, the longest path that can be written; one more
  // character makes the write fail.
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/" + std::string(32765, 'p'));
  const std::string longest = Serialized(*update);
  ASSERT_FALSE(longest.empty());
  EXPECT_EQ(update->path, Deserialized(longest)->path);
  update->path += "q";
  EXPECT_EQ("", Serialized(*update));
  // A received length of 32767 is refused even when the bytes are there.
  std::string tooLong = longest;
  // The path length sits at offset 9, after 4 bytes of total, 2 of flags and one each for mode,
  // type and action. Low byte first, FF 7F is 32767.
  tooLong[9] = '\xFF';
  tooLong[10] = '\x7F';
  tooLong += "q";
  EXPECT_FALSE(Deserialized(tooLong));
}

TEST(SdempDataTest, TruncatedOrOverlongFormsAreRefused) {
  const std::string whole = Serialized(*WorkedExample());
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(Deserialized(whole.substr(0, cut))) << "cut at " << cut;
  // A block length beyond what was received is refused before anything is taken for it.
  std::string lying = whole;
  // The block length starts at offset 24, just before its three bytes, and becomes 0x7FFFFFFF
  // here.
  lying[24] = '\xFF';
  lying[25] = '\xFF';
  lying[26] = '\xFF';
  lying[27] = '\x7F';
  EXPECT_FALSE(Deserialized(lying));
  std::string badMode = whole;
  // Offset 6 is the mode byte, which is 0 in the full form and 0x80 in the compact one.
  badMode[6] = 0x40;
  EXPECT_FALSE(Deserialized(badMode));
}

TEST(SdempDataTest, StreamModifiesTravelInTheCompactForm) {
  CDempOutgoingStreamChannelMgr outgoing;
  CDempIncomingStreamChannelMgr incoming;
  SdempDataPtr create = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/v/1", "desc");
  create->uid = "AB";
  create->attrib = 0x12;
  create->priority = 5;
  EXPECT_EQ("", Serialized(*create, &outgoing));  // no channel yet
  EXPECT_EQ(1, outgoing.AddStreamChannel(*create));
  const std::string createBytes = Serialized(*create, &outgoing);
  ASSERT_FALSE(createBytes.empty());
  EXPECT_EQ(0x100 | SdempData::FLAG_UID | SdempData::FLAG_ATTRIB | SdempData::FLAG_PRIORITY | SdempData::FLAG_BLOCK,
            static_cast<uint8_t>(createBytes[4]) | (static_cast<uint8_t>(createBytes[5]) << 8));
  // Reading the create also registers its channel with the incoming manager; without this step the
  // compact form below could not be resolved.
  ASSERT_TRUE(Deserialized(createBytes, &incoming));

  SdempDataPtr frame = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v/1", "frame");
  frame->uid = "AB";
  frame->param_dw = 1;
  const std::string compact = Serialized(*frame, &outgoing);
  // The 22 bytes are total 4, flags 2, mode 1, channel number 2, param_dw 4, block length 4 and
  // block 5. Type, action, path and uid are not sent; the receiver gets them back through the
  // channel number.
  EXPECT_EQ(PythonBytes("struct.pack('<IHBHII5s', 22, 0x148, 0x80, 1, 1, 5, b'frame')"), compact);
  SdempDataPtr back = Deserialized(compact, &incoming);
  ASSERT_TRUE(back);
  EXPECT_EQ("/v/1", back->path);
  EXPECT_EQ("AB", back->uid);
  // The modify never set attrib or priority, so these values come from the create the receiver
  // remembered.
  EXPECT_EQ(0x12, back->attrib);
  EXPECT_EQ(5, back->priority);
  EXPECT_EQ(SDEMP_ACTION_MODIFY, back->action);
  EXPECT_EQ("frame", Bytes(back->param_bs));
  // Unknown channel numbers are refused.
  std::string unknown = compact;
  // Offset 7 is the low byte of the channel number, right after the mode; no create announced
  // number 9.
  unknown[7] = 9;
  EXPECT_FALSE(Deserialized(unknown, &incoming));
  EXPECT_FALSE(Deserialized(compact, nullptr));
}

TEST(SdempDataTest, OutgoingChannelNumbersAreReusedAndBounded) {
  CDempOutgoingStreamChannelMgr outgoing;
  std::vector<SdempDataPtr> streams;
  for (int i = 0; i < 3; ++i) {
    streams.push_back(MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/Audio/" + std::to_string(i)));
    EXPECT_EQ(i + 1, outgoing.AddStreamChannel(*streams.back()));
  }
  outgoing.DeleteStreamChannel("/Audio/1");
  // Number 2 was freed by the deletion and is handed out again before 4.
  EXPECT_EQ(2, outgoing.AddStreamChannel(*MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/Audio/x")));
  // A path that has a number keeps it.
  EXPECT_EQ(1, outgoing.AddStreamChannel(*streams[0]));
  // Numbers 1 to 3 are taken, so these 997 streams bring the total to the limit of 1000.
  for (int i = 4; i <= 1000; ++i)
    ASSERT_NE(0, outgoing.AddStreamChannel(*MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/s/" + std::to_string(i))));
  // All numbers in use: none is handed out, and the stream cannot be written instead of going out unnamed.
  SdempDataPtr extra = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/s/extra");
  EXPECT_EQ(0, outgoing.AddStreamChannel(*extra));
  EXPECT_EQ("", Serialized(*extra, &outgoing));
  std::string page = "head";
  const size_t appended = outgoing.Dump(page);
  // Dump appends to the text it is given and returns just the length it added, hence the four
  // characters of "head" are taken off.
  EXPECT_EQ(page.size() - 4, appended);
  EXPECT_NE(std::string::npos, page.find("1000 items<ul>"));
}

TEST(SdempDataTest, IncomingChannelIndexGrowsInSteps) {
  CDempIncomingStreamChannelMgr incoming;
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/Audio/1");
  incoming.AddStreamChannel(40, stream.Get());
  // Adding number 40 leaves an index size of 56, so there is room beyond the number itself.
  // Looking up 4000, past that size, gives null.
  EXPECT_EQ(56u, incoming.GetIndexSize());
  EXPECT_NE(nullptr, incoming.GetStreamChannel(40));
  incoming.DeleteStreamChannel("/Audio/1");
  EXPECT_EQ(nullptr, incoming.GetStreamChannel(40));
  EXPECT_EQ(nullptr, incoming.GetStreamChannel(4000));
}

TEST(SdempDataTest, UidFormAvoidsPathBytes) {
  struct Case {
    uint32_t uid;
    unsigned char high, low;
  } cases[] = {{0, 0x01, 0x01}, {46, 0x01, 0x30}, {90, 0x01, 0x5D}, {253, 0x02, 0x01}, {10000, 0x28, 0x88}, {64008, 0xFF, 0xFF}};
  for (const Case& c : cases) {
    char buffer[3] = {};
    EncodeUid(c.uid, buffer, sizeof(buffer));
    EXPECT_EQ(c.high, static_cast<unsigned char>(buffer[0])) << c.uid;
    EXPECT_EQ(c.low, static_cast<unsigned char>(buffer[1])) << c.uid;
    EXPECT_EQ(c.uid, DecodeUid(buffer));
  }
  for (uint32_t uid = 0; uid <= SDEMP_MAX_TWO_BYTE_UID; ++uid) {
    char buffer[3] = {};
    EncodeUid(uid, buffer, sizeof(buffer));
    for (char b : {buffer[0], buffer[1]}) ASSERT_TRUE(b != 0 && b != '/' && b != '\\') << uid;
    ASSERT_EQ(uid, DecodeUid(buffer));
  }
  // Encoding never yields zero bytes, yet decoding them gives 0, the same as 01 01.
  const char zeros[2] = {0, 0};
  EXPECT_EQ(0, DecodeUid(zeros));
}

TEST(SdempDataTest, SplitStringDropsBlanksAndEmptyPieces) {
  int count = 0;
  char** pieces = SplitString(" host1:80;;host2:81 ", ';', count);
  ASSERT_EQ(2, count);
  EXPECT_STREQ("host1:80", pieces[0]);
  EXPECT_STREQ("host2:81", pieces[1]);
  // The caller owns the result: each piece is an array of its own and is freed before the array of
  // pointers.
  for (int i = 0; i < count; ++i) delete[] pieces[i];
  delete[] pieces;
  // The count still holds 2 from the first call, so the check below shows that null input resets
  // it.
  EXPECT_EQ(nullptr, SplitString(nullptr, ';', count));
  EXPECT_EQ(0, count);
}

TEST(SdempDataTest, RecordsCopyAndWriteTheRecordForm) {
  sdemp_data record;
  record.data_type = 3;
  record.action = 1;
  record.path = "/a";
  record.in = 0x10005;
  // The size leaves out the two-byte record count that is written in front, hence the buffer of
  // 33.
  EXPECT_EQ(31u, SdempDataRecordSize(record));
  unsigned char bytes[33] = {};
  CStnByteStream os(static_cast<void*>(bytes), sizeof(bytes));
  WriteSingleSdempData(os, record);
  // The path length 3 includes the closing zero, and only the low 16 bits of in are written, so
  // 0x10005 becomes 5.
  EXPECT_EQ(PythonBytes("struct.pack('<HIBBBBB3sBIIIIH', 1, 31, 3, 1, 0, 0, 3, b'/a\\0', 0, 0, 0, 0, 0, 5)"),
            std::string(reinterpret_cast<char*>(bytes), sizeof(bytes)));
  // A path whose length with its zero does not fit one byte is refused, not wrapped.
  const std::string longPath = "/" + std::string(254, 'x');
  record.path = longPath.c_str();
  // The two extra bytes hold the record count, so the write fails on the path length and not for
  // want of room. The path has 255 characters, 256 with its zero, which one byte would turn into
  // 0.
  std::vector<unsigned char> room(SdempDataRecordSize(record) + 2);
  CStnByteStream tooLong(static_cast<void*>(room.data()), static_cast<uint32_t>(room.size()));
  EXPECT_THROW(WriteSingleSdempData(tooLong, record), int);

  sdemp_data list[2];
  list[0].path = "/x";
  list[0].uid.len = 2;
  list[0].uid.data = "AB";
  list[0].param_bs.len = 3;
  list[0].param_bs.data = "123";
  // The copy is deep: text and blocks get storage of their own, and a null path stays null. It
  // must be freed with the same count it was made with.
  sdemp_data* copy = CopySdempDataList(2, list);
  ASSERT_TRUE(copy);
  EXPECT_STREQ("/x", copy[0].path);
  EXPECT_NE(list[0].path, copy[0].path);
  EXPECT_EQ(0, std::memcmp("123", copy[0].param_bs.data, 3));
  EXPECT_EQ(nullptr, copy[1].path);
  FreeSdempDataList(2, copy);
  EXPECT_EQ(nullptr, CopySdempDataList(0, list));

  // The object turns a chained block into one contiguous block for the record.
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/b", "12");
  update->param_bs->Append(NewChain("345"));
  sdemp_data flat;
  update->ToRecord(flat);
  EXPECT_EQ(5u, flat.param_bs.len);
  EXPECT_EQ(0, std::memcmp("12345", flat.param_bs.data, 5));
  SdempData fromRecord(flat);
  EXPECT_EQ("12345", Bytes(fromRecord.param_bs));
}

}  // namespace
