/*
 * Checks the byte layout of the conference PDUs against bytes built independently by Python's
 * struct.pack expressions, so the C++ serialisers are not merely compared with themselves.
 * PythonBytes turns a list of expressions into byte strings, which the tests then pick by
 * position: an expression added or moved shifts the indexes below it. Encoded writes a PDU to
 * bytes and Decoded reads bytes into a fresh PDU. The tests cover current layouts in both
 * directions, older versions, lengths and counts that lie, and the gateway request's raw text and
 * time fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduAttendance.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoMixingMapInfoPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoMixingReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoTranscodingReqPdu.h"
#include "testing/PythonBytes.h"

namespace {

// The string is built with an explicit length because the encoded bytes contain zeros. A failed
// serialisation is reported without stopping the test, so the byte comparison after it still runs.
std::string Encoded(CTBPduBase& aPdu) {
  CTBMemArchive archive;
  EXPECT_EQ(aPdu.SerializeToArchive(archive), 1);
  return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
}

// Decodes in place over a copy of the bytes, as a receiver does with delivered data.
template <typename Pdu>
Pdu Decoded(const std::string& aBytes) {
  // The archive reads straight from this vector, so the vector has to outlive it. It is gone once
  // the function returns, so later checks can rely only on what the PDU holds itself.
  std::vector<unsigned char> bytes(aBytes.begin(), aBytes.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  archive.Seek(0, 0);
  Pdu pdu;
  // Records that are cut short must return 1 too: the rosters and messages with false lengths pass
  // through this same check, and their missing fields are then judged by the getters.
  EXPECT_EQ(pdu.SerializeFromArchive(archive), 1);
  return pdu;
}

// What the roster below encodes: version 5, two channels, every text present.
const char* const kRosterExpression =
    "struct.pack('<BHHHBII', 5, 1, 7, 1, 2, 0x20, 0xFF)"
    " + struct.pack('<I', 4) + 'ab'.encode('utf-16-le') + struct.pack('<I3sI', 3, b'123', 0)"
    " + struct.pack('<ii', 3, 2)"
    " + struct.pack('<BIiI', 0, 3, 0x20, 4) + 'c1'.encode('utf-16-le') + struct.pack('<HHB', 640, 480, 15)"
    " + struct.pack('<BIiI', 2, 9, 0x420, 0) + struct.pack('<HHB', 0, 0, 0)"
    " + struct.pack('<H4sQH3sBB', 4, b'http', 123456789012, 3, b'bob', 0, 2)";

// Builds the object whose encoding is kRosterExpression; change the two together. Sex is set to 0
// explicitly because an unread or unset one is 1. The first channel carries a name and picture
// size, while the second leaves them at their defaults, so its name is encoded as a zero length
// and its size as zeros.
CTBPduRoster SampleRoster() {
  CTBPduRoster roster(7, 1, 2, 0x20, 0xFF, u"ab", "123", "");
  roster.SetPrimaryChannelId(3);
  CTBPduRosterChannel camera;
  camera.channel_id = 3;
  camera.status = 0x20;
  camera.name = u"c1";
  camera.width = 640;
  camera.height = 480;
  camera.framerate = 15;
  roster.AddChannel(camera);
  CTBPduRosterChannel unnamed;
  unnamed.dev_type = 2;
  unnamed.channel_id = 9;
  unnamed.status = 0x420;
  roster.AddChannel(unnamed);
  roster.SetHeadPortrait("http");
  roster.SetRegId(123456789012);
  roster.SetRegUsername("bob");
  roster.SetSex(0);
  roster.SetLevel(2);
  return roster;
}

// Mostly distinct, nonzero field values make two swapped fields show up as different bytes. The
// '<' in the formats means little-endian without padding, so a field's width alone fixes the place
// of the next.
TEST(ConfPduTest, EveryPduMatchesItsLayoutAndReadsBack) {
  const std::vector<std::string> golden = PythonBytes({
      "struct.pack('<BHHiiiiHIH', 2, 15, 0, 0, 0, 0, 0, 0, 0, 0)",
      "struct.pack('<BHBHiHHIb20s20sHIHB', 1, 1004, 6, 0x0102, 0, 0, 0, 0, 0,"
      " b'2013-01-01 00:00:00', b'2013-01-01 00:00:00', 0, 0, 0, 0)",
      kRosterExpression,
      "struct.pack('<BHIIIIi', 3, 2, 1, 2, 3, 4, 1) + struct.pack('<HIiIII', 5, 6, 7, 8, 9, 10)"
      " + struct.pack('<i', 1) + struct.pack('<HIiIII', 11, 12, -1, 13, 14, 15) + struct.pack('<I', 16)",
      "struct.pack('<BHIbIIbbbIIIIhhB', 1, 5, 1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10, -12, 13, 1)",
      "struct.pack('<BHBBHIHI', 1, 6, 0, 1, 4, 5, 6, 7)",
      "struct.pack('<BHiiHIiiHIHI', 1, 7, 9, 1, 3, 4, -2, 2, 5, 6, 7, 8)",
      "struct.pack('<BHBQ', 1, 10, 3, 1700000000123)",
      "struct.pack('<BHHQbII', 1, 13, 4, 0x123456789, 1, 7, 2)",
      "struct.pack('<BHHiiiiH2sI3sH', 2, 15, 9, 32, 1, -1, 3, 2, b'hi', 3, b'\\x00\\x01\\x02', 5)",
      "struct.pack('<BHbIIbbIIIII4s', 1, 174, 4, 77, 1, 0, 1, 320, 240, 4800, 3600, 4, b'\\x89PNG')",
      "struct.pack('<BHHH', 1, 1005, 4, 2)",
      "struct.pack('<BHH3s', 1, 1006, 3, b'map')",
      "struct.pack('<BHH', 1, 1007, 3)",
      "struct.pack('<BHB4sB0sB6s', 1, 23001, 4, b'host', 0, b'', 6, b'stream')",
  });
  // Fatal, since the indexes up to 14 are used below. It also catches a missing comma in the list,
  // which would silently join two neighbouring expressions into one.
  ASSERT_EQ(golden.size(), 15u);

  CTBPduSwstpMsgData emptyMessage;
  // 1 + 2 + 2 + 4 * 4 + 2 + 4 + 2 = 29: version, type, a 16-bit field, four integers, the empty
  // text's and data's lengths, and the sender uid.
  EXPECT_EQ(Encoded(emptyMessage).size(), 29u);
  EXPECT_EQ(Encoded(emptyMessage), golden[0]);

  CTBGWReqPdu recording(6, 0x0102, 0);
  // The two times take 20 bytes each, 19 characters and a zero, even when nobody set them; the
  // other fields add 28.
  EXPECT_EQ(Encoded(recording).size(), 68u);
  EXPECT_EQ(Encoded(recording), golden[1]);

  CTBPduRoster roster = SampleRoster();
  EXPECT_EQ(Encoded(roster), golden[2]);

  // Each list is preceded by its own 32-bit count: position 5 to 10 after a count of 1, then the
  // mosaic item 11 to 15 after another, and the trailing value last.
  CTBPduVideoLayout layout;
  layout.SetLayoutValue1(1);
  layout.SetLayoutValue2(2);
  layout.SetLayoutValue3(3);
  layout.SetLayoutValue4(4);
  layout.AddPosition({5, 6, 7, 8, 9, 10});
  layout.AddMosaicItem({11, 12, -1, 13, 14, 15});
  layout.SetTrailingValue(16);
  EXPECT_EQ(Encoded(layout), golden[3]);

  CTBPduSynchrInfo sync;
  sync.nValue1 = 1;
  sync.nModuleType = 2;
  sync.nDocId = 3;
  sync.nPageId = 4;
  sync.byValue1 = 5;
  sync.byValue2 = 6;
  sync.byValue3 = 7;
  sync.nValue2 = 8;
  sync.nValue3 = 9;
  sync.nValue4 = 10;
  // Field names do not give the wire order: nValue5 is written right after byValue3 and before
  // nValue2, so the bytes run 7, 11, 8, 9, 10.
  sync.nValue5 = 11;
  sync.sValue1 = -12;
  sync.sValue2 = 13;
  sync.bFlag = true;
  EXPECT_EQ(Encoded(sync), golden[4]);

  CTBPduConfPrimaryVideoInfo primary(false, true, 4, 5, 6, 7);
  EXPECT_EQ(Encoded(primary), golden[5]);

  // Two lists, each led by its own value and count: 9, 1, then (3, 4); -2, 2, then (5, 6) and (7,
  // 8).
  CTBPduVideoPollingInfo polling;
  polling.SetPollingValue(9);
  polling.AddPollingItem({3, 4});
  polling.SetSecondValue(-2);
  polling.AddSecondItem({5, 6});
  polling.AddSecondItem({7, 8});
  EXPECT_EQ(Encoded(polling), golden[6]);

  CTBPduMeetingState state;
  state.SetState(3);
  state.SetTimestamp(1700000000123);
  EXPECT_EQ(Encoded(state), golden[7]);

  // The second value needs more than 32 bits, so a field narrowed to 32 would lose its top digit.
  CTBPduAttendance attendance(4, 0x123456789, 1, 7, 2);
  EXPECT_EQ(Encoded(attendance), golden[8]);

  CTBPduSwstpMsgData message(9, 32, 1, -1, 3);
  message.SetText("hi");
  // The length is given because the data starts with a zero byte; read as a C string it would be
  // empty.
  message.SetData(std::string("\0\1\2", 3));
  message.SetSenderUid(5);
  EXPECT_EQ(Encoded(message), golden[9]);

  // The constructor's four values are followed on the wire by a 1 that this test does not set, so
  // the PDU's own default is pinned as well.
  CTBPduMobileSummaryData picture(4, 77, 1, 0);
  picture.SetValue1(320);
  picture.SetValue2(240);
  picture.SetValue3(320 * 15);
  picture.SetValue4(240 * 15);
  picture.SetDataLength(4);
  picture.SetData("\x89PNG");
  EXPECT_EQ(Encoded(picture), golden[10]);

  CTBVideoMixingReqPdu mixing(4, 2);
  EXPECT_EQ(Encoded(mixing), golden[11]);
  CTBVideoMixingMapInfoPdu map;
  map.SetMap("map");
  EXPECT_EQ(Encoded(map), golden[12]);
  CTBVideoTranscodingReqPdu transcoding(3);
  EXPECT_EQ(Encoded(transcoding), golden[13]);
  // A null text is encoded like an empty one: a length byte of 0 and nothing after it.
  CTBPduCDNCall cdn("host", nullptr, "stream");
  EXPECT_EQ(Encoded(cdn), golden[14]);

  // Each reads back into what writes the same bytes again.
  auto roster2 = Decoded<CTBPduRoster>(golden[2]);
  EXPECT_EQ(Encoded(roster2), golden[2]);
  EXPECT_EQ(roster2.GetChannel(0)->name, u"c1");
  // The sample has two channels, so index 2 is the first one past the end and yields null.
  EXPECT_EQ(roster2.GetChannel(2), nullptr);
  auto layout2 = Decoded<CTBPduVideoLayout>(golden[3]);
  EXPECT_EQ(Encoded(layout2), golden[3]);
  auto sync2 = Decoded<CTBPduSynchrInfo>(golden[4]);
  EXPECT_EQ(Encoded(sync2), golden[4]);
  EXPECT_EQ(sync2.nValue5, 11u);
  auto primary2 = Decoded<CTBPduConfPrimaryVideoInfo>(golden[5]);
  EXPECT_EQ(Encoded(primary2), golden[5]);
  auto polling2 = Decoded<CTBPduVideoPollingInfo>(golden[6]);
  EXPECT_EQ(Encoded(polling2), golden[6]);
  EXPECT_EQ(polling2.GetSecondItem(1)->channel_id, 8u);
  EXPECT_EQ(polling2.GetSecondItem(2), nullptr);
  auto state2 = Decoded<CTBPduMeetingState>(golden[7]);
  EXPECT_EQ(Encoded(state2), golden[7]);
  auto attendance2 = Decoded<CTBPduAttendance>(golden[8]);
  EXPECT_EQ(Encoded(attendance2), golden[8]);
  auto message2 = Decoded<CTBPduSwstpMsgData>(golden[9]);
  EXPECT_EQ(Encoded(message2), golden[9]);
  auto picture2 = Decoded<CTBPduMobileSummaryData>(golden[10]);
  EXPECT_EQ(Encoded(picture2), golden[10]);
  auto request2 = Decoded<CTBGWReqPdu>(golden[1]);
  EXPECT_EQ(Encoded(request2), golden[1]);
  // The request was built without a start time, so the default travels in its bytes and must come
  // back without the padding zero.
  EXPECT_EQ(request2.GetStartTime(), CTBGWReqPdu::kDefaultTime);
  auto map2 = Decoded<CTBVideoMixingMapInfoPdu>(golden[12]);
  EXPECT_EQ(map2.GetMap(), "map");
  auto cdn2 = Decoded<CTBPduCDNCall>(golden[14]);
  EXPECT_EQ(Encoded(cdn2), golden[14]);
  EXPECT_EQ(cdn2.GetStream(), "stream");
}

// The version byte decides which fields are read; those a version lacks must keep the defaults of
// a new PDU, not take bytes from whatever follows.
TEST(ConfPduTest, OlderVersionsReadOnlyTheirFields) {
  const std::vector<std::string> golden = PythonBytes({
      // A version-1 message has no sender uid.
      "struct.pack('<BHHiiiiHI', 1, 15, 9, 3, 0, 0, 0, 0, 0)",
      // A version-1 layout has no mosaic items and no trailing value.
      "struct.pack('<BHIIIIi', 1, 2, 1, 2, 3, 4, 1) + struct.pack('<HIiIII', 5, 6, 7, 8, 9, 10)",
      // A version-0 roster has no primary channel; channel items have no picture size.
      "struct.pack('<BHHHBIIIII', 0, 1, 7, 1, 2, 0, 0, 0, 0, 0) + struct.pack('<iBIiI', 1, 0, 3, 0x20, 0)",
      // A version-1 roster's primary channel is one byte.
      "struct.pack('<BHHHBIIIIIBi', 1, 1, 7, 1, 2, 0, 0, 0, 0, 0, 200, 0)",
      // The type is stored as read, even when it is not the class's.
      "struct.pack('<BHBQ', 1, 99, 2, 5)",
  });
  auto message = Decoded<CTBPduSwstpMsgData>(golden[0]);
  EXPECT_EQ(message.GetVersion(), 1);
  EXPECT_EQ(message.GetMsg(), 3);
  EXPECT_EQ(message.GetSenderUid(), 0);

  auto layout = Decoded<CTBPduVideoLayout>(golden[1]);
  EXPECT_EQ(layout.GetPositionCount(), 1);
  EXPECT_EQ(layout.GetPosition(0)->value_c, 10u);
  EXPECT_EQ(layout.GetMosaicItemCount(), 0);
  EXPECT_EQ(layout.GetTrailingValue(), 0u);

  auto v0 = Decoded<CTBPduRoster>(golden[2]);
  // -1 stands for a primary channel that was not in the record, and the sex stays at 1 because
  // this record ends after its channels.
  EXPECT_EQ(v0.GetPrimaryChannelId(), -1);
  ASSERT_EQ(v0.GetChannelCount(), 1);
  EXPECT_EQ(v0.GetChannel(0)->channel_id, 3u);
  EXPECT_EQ(v0.GetSex(), 1);
  auto v1 = Decoded<CTBPduRoster>(golden[3]);
  // 200 shows that the byte is read unsigned; as a signed one it would come out as -56.
  EXPECT_EQ(v1.GetPrimaryChannelId(), 200);

  auto state = Decoded<CTBPduMeetingState>(golden[4]);
  EXPECT_EQ(state.GetPduType(), 99);
  EXPECT_EQ(state.GetState(), 2);
}

// Two outcomes are told apart: when the oversized bytes are really there, reading passes over them
// and the later fields stay aligned; when they are not, the fields read before remain and the
// others keep their defaults.
TEST(ConfPduTest, HostileRosterFieldsNeverDesynchroniseOrOverAllocate) {
  const std::vector<std::string> golden = PythonBytes({
      // A name of 100 bytes is dropped, and its bytes are passed over.
      "struct.pack('<BHHHBIII', 5, 1, 7, 1, 2, 0, 0, 100) + b'x' * 100 + struct.pack('<I3sIii', 3, b'key', 0, 4, 0)"
      " + struct.pack('<H4sQH3sBB', 4, b'http', 9, 3, b'bob', 0, 2)",
      // Seventeen channels keep none, but the fields after them are read from their own bytes.
      "struct.pack('<BHHHBIIIIIii', 5, 1, 7, 1, 2, 0, 0, 0, 0, 0, 0, 17)"
      " + struct.pack('<BIiIHHB', 0, 1, 0x20, 0, 0, 0, 0) * 17"
      " + struct.pack('<H4sQH3sBB', 4, b'http', 9, 3, b'bob', 0, 2)",
      // Lengths and counts far beyond the bytes that follow.
      "struct.pack('<BHHHBIIIII', 5, 1, 7, 1, 2, 0, 0, 0xFFFFFFFE, 0, 0)",
      "struct.pack('<BHHHBIIIIIii', 5, 1, 7, 1, 2, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF) + struct.pack('<BIiI', 0, 1, 0, 0xFFFFFFF0)",
      "struct.pack('<BHHiiiiHI', 2, 15, 9, 3, 0, 0, 0, 0, 0xFFFFFFFF)",
      "struct.pack('<BHIIIIi', 3, 2, 1, 2, 3, 4, 0x7FFFFFFF) + struct.pack('<HIiIII', 5, 6, 7, 8, 9, 10)",
  });
  auto longName = Decoded<CTBPduRoster>(golden[0]);
  EXPECT_TRUE(longName.GetName().empty());
  EXPECT_EQ(longName.GetPstnBindKey(), "key");
  EXPECT_EQ(longName.GetPrimaryChannelId(), 4);
  EXPECT_EQ(longName.GetRegUsername(), "bob");

  auto manyChannels = Decoded<CTBPduRoster>(golden[1]);
  // Too many channels drop the whole list rather than keeping the first few. The 17 items of 18
  // bytes, 306 in all, still have to be consumed, or the portrait would be read out of a channel.
  EXPECT_EQ(manyChannels.GetChannelCount(), 0);
  EXPECT_EQ(manyChannels.GetHeadPortrait(), "http");
  EXPECT_EQ(manyChannels.GetRegId(), 9u);
  EXPECT_EQ(manyChannels.GetLevel(), 2);

  auto hugeName = Decoded<CTBPduRoster>(golden[2]);
  // The name claims 0xFFFFFFFE bytes where only 8 follow.
  EXPECT_TRUE(hugeName.GetName().empty());
  EXPECT_EQ(hugeName.GetSex(), 1);  // the rest was never there: defaults stay

  auto hugeCount = Decoded<CTBPduRoster>(golden[3]);
  EXPECT_EQ(hugeCount.GetChannelCount(), 0);

  auto hugeData = Decoded<CTBPduSwstpMsgData>(golden[4]);
  EXPECT_TRUE(hugeData.GetData().empty());
  // The message number comes before the false data length, so it survives.
  EXPECT_EQ(hugeData.GetMsg(), 3);

  auto hugeList = Decoded<CTBPduVideoLayout>(golden[5]);
  // Unlike the roster's channels, the positions that are whole are kept: the count claims
  // 0x7FFFFFFF, one item follows, and one remains.
  EXPECT_EQ(hugeList.GetPositionCount(), 1);
}

TEST(ConfPduTest, GatewayRequestTextsAndTimes) {
  CTBGWReqPdu conversion(4, 12, 77);
  const uint32_t docId = 77;
  // SetText1 gets a bare pointer without a size, so the length is set separately, beforehand. The
  // number's four bytes go out as they lie in memory, which matches the expected ones on a
  // little-endian machine.
  conversion.SetText1Length(sizeof docId);
  conversion.SetText1(&docId);
  // A date without a time is refused and the earlier value stays; the full 19-character form below
  // is taken.
  conversion.SetStartTime("2024-02-03");
  EXPECT_EQ(conversion.GetStartTime(), CTBGWReqPdu::kDefaultTime);
  conversion.SetStartTime("2024-02-03 04:05:06");
  conversion.SetLastFlag(2);
  const std::string golden = PythonBytes(
      "struct.pack('<BHBHiH4sHIb20s20sHIHB', 1, 1004, 4, 12, 77, 4, struct.pack('<I', 77), 0, 0, 0,"
      " b'2024-02-03 04:05:06', b'2013-01-01 00:00:00', 0, 0, 0, 2)");
  EXPECT_EQ(Encoded(conversion), golden);
  auto read = Decoded<CTBGWReqPdu>(golden);
  // 77 is 0x4D, followed by three zero bytes, hence the explicit length of 4: the text is raw
  // bytes and does not end at the first zero.
  EXPECT_EQ(read.GetText1(), std::string("\x4D\0\0\0", 4));
  EXPECT_EQ(read.GetStartTime(), "2024-02-03 04:05:06");
  EXPECT_EQ(read.GetLastFlag(), 2);
}

}  // namespace
