/*
 * Checks the byte layout of annotation records in both directions, and how reading treats older,
 * extended, oversized and cut-off data. The expected bytes come from Python struct expressions run
 * through PythonBytes, so the layout is stated independently of the C++ writer. RecordBytes
 * serializes a record and DecodedRecord reads one back, and the tests compare their results with
 * those bytes or with single fields. The last test covers the string replacement helper on its
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/StringReplaceAll.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "testing/PythonBytes.h"

namespace {

// Serializes into an archive that starts empty. The string is built from pointer and length
// because records contain zero bytes.
std::string RecordBytes(const CAntObjPdu& aRecord) {
  CTBMemArchive archive;
  EXPECT_EQ(aRecord.SerializeToArchive(archive), 1);
  return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
}

// Supplies the blank record that DecodedRecord reads into. A plain record starts as kNoTool, so a
// kind seen after reading must have come from the data.
template <typename Record>
Record EmptyRecord() {
  // The branch not taken is discarded at compile time, so each return has to match only its own
  // Record type.
  if constexpr (std::is_same_v<Record, CAntObjPduText>) {
    return CAntObjPduText();
  } else {
    return CAntObjPdu(CAntObjPdu::kNoTool);
  }
}

// Reads over a copy of the bytes, as the page does with a resource's data; the result of the
// read goes to aResult.
template <typename Record = CAntObjPdu>
Record DecodedRecord(const std::string& aBytes, int* aResult = nullptr) {
  std::vector<unsigned char> bytes(aBytes.begin(), aBytes.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  Record record = EmptyRecord<Record>();
  const int result = record.SerializeFromArchive(archive);
  // Callers that leave aResult out get no sign of a failed read except through the fields they
  // check.
  if (aResult != nullptr) {
    *aResult = result;
  }
  return record;
}

// The head of a pen record by the layout table: kind, tag, width, spare 1, colour bytes, spare 2,
// id, time, owner, name, end point and the twelve spare values.
const char* const kPenHead =
    "struct.pack('<iIIi3sIiIHI', 1, 3410, 30, -5, bytes([0xC3, 0xB2, 0xA1]), 9, 7, 123456, 42, 3) + b'Ann'"
    " + struct.pack('<ii', 50, 60) + struct.pack('<12i', *range(1, 13))";
// A count followed by 12 bytes for each point. The last point, 50,60, is also the end point
// written in the head.
const char* const kThreePoints = "struct.pack('<I', 3) + struct.pack('<iiI', 10, 20, 0) + struct.pack('<iiI', 30, 40, 1)"
                                 " + struct.pack('<iiI', 50, 60, 2)";

// Builds the same pen that kPenHead and kThreePoints describe, so a value changed here must be
// changed there too. The end point is not set directly: SetPoints takes it from the last point.
CAntObjPdu PenRecord() {
  CAntObjPdu pen(CAntObjPdu::kPen);
  pen.SetWidth(30);
  pen.SetSpareValue1(-5);
  // The colour is written as three bytes, lowest first: C3, B2, A1. The 0x64 on top has no place
  // in the layout and reads back as zero.
  pen.SetColor(0x64A1B2C3);
  pen.SetSpareValue2(9);
  pen.SetId(7);
  pen.SetTime(123456);
  pen.SetOwner(42);
  pen.SetText("Ann");
  pen.SetSpareGeometry({{1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12}});
  pen.SetPoints({{10, 20, 0}, {30, 40, 1}, {50, 60, 2}});
  return pen;
}

TEST(CAntObjPduTest, WritesTheLayoutAndReadsItBack) {
  const std::string golden = PythonBytes(std::string(kPenHead) + " + " + kThreePoints);
  const CAntObjPdu pen = PenRecord();
  EXPECT_EQ(RecordBytes(pen), golden);

  const CAntObjPdu back = DecodedRecord(golden);
  EXPECT_EQ(back.GetType(), CAntObjPdu::kPen);
  EXPECT_EQ(back.GetColor(), 0xA1B2C3u);  // the top byte does not travel
  EXPECT_EQ(back.GetText(), "Ann");
  // The key holds the owner above the low 32 bits and the id within them.
  EXPECT_EQ(back.GetKey(), (42ull << 32) | 7u);
  EXPECT_EQ(back.GetPoints().size(), 3u);
  EXPECT_EQ(back.GetEndPoint(), (tagPOINT{50, 60}));
  EXPECT_EQ(back.GetSpareGeometry(), pen.GetSpareGeometry());
  // Writing the decoded record again must give identical bytes, which would expose any field that
  // is read but not kept.
  EXPECT_EQ(RecordBytes(back), golden);
}

TEST(CAntObjPduTest, ReadsTheOlderFormWithoutTheTag) {
  // Here the width 48 stands where the newer form has its tag 3410, so every later field sits four
  // bytes earlier. The fourteen zeros cover the end point and the twelve spare values.
  const auto golden = PythonBytes(
      "struct.pack('<iIi3sIiIHI', 7, 48, 0, b'\\x01\\x02\\x03', 0, 2, 99, 5, 0) + struct.pack('<14i', *([0] * 14))"
      " + struct.pack('<I', 1) + struct.pack('<iiI', -3, -4, 0)");
  const CAntObjPdu back = DecodedRecord(golden);
  EXPECT_EQ(back.GetType(), CAntObjPdu::kHighlighter);
  EXPECT_EQ(back.GetWidth(), 48u);
  // The first colour byte is the lowest, so 01 02 03 reads as 0x030201.
  EXPECT_EQ(back.GetColor(), 0x030201u);
  EXPECT_EQ(back.GetId(), 2);
  EXPECT_EQ(back.GetOwner(), 5);
  ASSERT_EQ(back.GetPoints().size(), 1u);
  EXPECT_EQ(back.GetPoints().front(), (CPointTrack{-3, -4, 0}));
}

TEST(CAntObjPduTest, TrailingPointGroupsExtendAppendableStrokesOnly) {
  struct Case {
    int32_t kind;
    const char* extra;
    size_t points;
  };
  // Each full 12-byte group after the counted points adds one point to a pen or an eraser: 3 + 2 =
  // 5 and 3 + 1 = 4. An arrow stays at 3, and so does a pen followed by 11 bytes, one short of a
  // group.
  const Case cases[] = {
      {CAntObjPdu::kPen, "struct.pack('<iiI', 70, 80, 0) + struct.pack('<iiI', 90, 100, 0)", 5},
      {CAntObjPdu::kEraser, "struct.pack('<iiI', 70, 80, 0)", 4},
      {CAntObjPdu::kPointerArrow, "struct.pack('<iiI', 70, 80, 0) + struct.pack('<iiI', 90, 100, 0)", 3},
      {CAntObjPdu::kPen, "b'\\x01' * 11", 3},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.extra);
    std::string head = std::string(kPenHead);
    // The searched text is exactly 18 characters and ends in the kind 1, so the replacement
    // changes just the kind. If the format in kPenHead changes, the search fails and replace
    // throws.
    head.replace(head.find("(\'<iIIi3sIiIHI\', 1"), 18, "('<iIIi3sIiIHI', " + std::to_string(each.kind));
    const std::string bytes = PythonBytes(head + " + " + kThreePoints + " + " + each.extra);
    const CAntObjPdu back = DecodedRecord(bytes);
    EXPECT_EQ(back.GetPoints().size(), each.points);
  }
  CAntObjPdu notFollowing(CAntObjPdu::kPen);
  // The switch has to be set before reading, so this case cannot go through DecodedRecord, which
  // makes its own record.
  notFollowing.SetReadsTrailingPoints(false);
  std::vector<unsigned char> bytes;
  const std::string data = PythonBytes(std::string(kPenHead) + " + " + kThreePoints + " + struct.pack('<iiI', 1, 1, 1)");
  bytes.assign(data.begin(), data.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  notFollowing.SerializeFromArchive(archive);
  EXPECT_EQ(notFollowing.GetPoints().size(), 3u);
}

TEST(CAntObjPduTest, HostileCountsAndLengthsAreRefusedOrDropped) {
  // A point count past the data or past what a stroke may hold is refused before anything is
  // sized from it; a million real points are refused too.
  int result = -1;
  DecodedRecord(PythonBytes(std::string(kPenHead) + " + struct.pack('<I', 0xFFFFFFFF)"), &result);
  EXPECT_EQ(result, 0);
  // A million points of 12 bytes are really present here, so comparing the count with the data
  // size would let them through; the limit on a stroke's points has to refuse them.
  DecodedRecord(PythonBytes(std::string(kPenHead) + " + struct.pack('<I', 1000000) + b'\\x00' * 12000000"), &result);
  EXPECT_EQ(result, 0);
  // The count is 0 this time, and the 12000000 bytes would arrive as a million trailing groups.
  // The limit holds on that way in as well.
  DecodedRecord(PythonBytes(std::string(kPenHead) + " + struct.pack('<I', 0) + b'\\x00' * 12000000"), &result);
  EXPECT_EQ(result, 0);

  // An author length over 240 leaves the name empty and skips the name's bytes.
  const std::string longName = PythonBytes(
      "struct.pack('<iIIi3sIiIHI', 1, 3410, 24, 0, b'\\x00\\x00\\xff', 0, 1, 1, 1, 300) + b'n' * 300"
      " + struct.pack('<14i', *([0] * 14)) + struct.pack('<I', 1) + struct.pack('<iiI', 5, 6, 7)");
  const CAntObjPdu named = DecodedRecord(longName, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(named.GetText(), "");
  // The point decodes correctly only if all 300 name bytes were skipped; otherwise the later
  // fields would be read from inside the name.
  ASSERT_EQ(named.GetPoints().size(), 1u);
  EXPECT_EQ(named.GetPoints().front(), (CPointTrack{5, 6, 7}));

  // A name with a zero byte ends there; a name written longer than 240 bytes is cut.
  EXPECT_EQ(DecodedRecord(PythonBytes("struct.pack('<iIIi3sIiIHI', 1, 3410, 24, 0, b'abc', 0, 1, 1, 1, 4) + b'ab\\x00c'"))
                .GetText(),
            "ab");
  CAntObjPdu pen(CAntObjPdu::kPen);
  pen.SetText(std::string(300, 'x').c_str());
  EXPECT_EQ(pen.GetText().size(), 240u);
  // A null name is accepted and clears the text.
  pen.SetText(nullptr);
  EXPECT_EQ(pen.GetText(), "");

  // Every field past the end of the data keeps what it held, and reading never fails on it.
  const CAntObjPdu truncated = DecodedRecord(std::string("\x01\x00\x00\x00", 4), &result);
  EXPECT_EQ(result, 1);
  // The four bytes hold the kind alone, so the width of 0 and the colour of 255 are the values a
  // new record starts with.
  EXPECT_EQ(truncated.GetWidth(), 0u);
  EXPECT_EQ(truncated.GetColor(), 255u);
}

TEST(CAntObjPduTest, TextTravelsAsUtf16AndLineBreaksBecomeLineFeeds) {
  // A text record continues after its point count of 0 with four rectangle numbers, the text's
  // length in bytes, the UTF-16 text and a 16-bit value. The second sample has 6 characters, hence
  // the length 12.
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<iIIi3sIiIHI', 5, 3410, 36, 0, b'\\x00\\x00\\x00', 0, 3, 10, 8, 0)"
      " + struct.pack('<14i', *([0] * 14)) + struct.pack('<I', 0)"
      " + struct.pack('<4i', 100, 200, 1100, 700) + struct.pack('<I', len('Grüße €'.encode('utf-16-le')))"
      " + 'Grüße €'.encode('utf-16-le') + struct.pack('<H', 3)",
      "struct.pack('<iIIi3sIiIHI', 5, 3410, 36, 0, b'\\x00\\x00\\x00', 0, 3, 10, 8, 0)"
      " + struct.pack('<14i', *([0] * 14)) + struct.pack('<I', 0)"
      " + struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<I', 12) + 'x\\r\\ny\\rz'.encode('utf-16-le')"
      " + struct.pack('<H', 0)",
  });
  CAntObjPduText text;
  text.SetWidth(36);
  text.SetColor(0);
  text.SetId(3);
  text.SetTime(10);
  text.SetOwner(8);
  text.SetTextRect({100, 200, 1100, 700});
  text.SetContent("Grüße €");
  text.SetTextValue(3);
  EXPECT_EQ(RecordBytes(text), golden[0]);

  const auto back = DecodedRecord<CAntObjPduText>(golden[0]);
  EXPECT_EQ(back.GetContent(), "Grüße €");
  EXPECT_EQ(back.GetTextRect(), (tagRECT{100, 200, 1100, 700}));
  EXPECT_EQ(back.GetTextValue(), 3);
  // The pair \r\n becomes a single line feed and so does the lone \r. Replacing \r before the pair
  // would leave two line feeds after x.
  EXPECT_EQ(DecodedRecord<CAntObjPduText>(golden[1]).GetContent(), "x\ny\nz");

  int result = -1;
  const std::string oversized = golden[1].substr(0, golden[1].size() - 14) + std::string("\xff\xff\xff\x7f", 4);
  DecodedRecord<CAntObjPduText>(oversized, &result);
  EXPECT_EQ(result, 0);
}

TEST(CAntObjPduTest, CopyCarriesTheRecordButNotTheSparesOrSendState) {
  const CAntObjPdu pen = PenRecord();
  CAntObjPdu target(CAntObjPdu::kEraser);
  const CAntObjPdu::SpareGeometry spares{{-1, -1}, {}, {}, {-2, -2}};
  // The target gets spares and a sent count of its own, so the checks below can tell values that
  // were kept from values that were copied.
  target.SetSpareGeometry(spares);
  target.SetSentCount(17);
  target.CopyFrom(pen);
  EXPECT_EQ(target.GetType(), CAntObjPdu::kPen);
  EXPECT_EQ(target.GetKey(), pen.GetKey());
  EXPECT_EQ(target.GetPoints(), pen.GetPoints());
  EXPECT_EQ(target.GetText(), "Ann");
  EXPECT_EQ(target.GetSpareGeometry(), spares);
  EXPECT_EQ(target.GetSentCount(), 17);

  CAntObjPdu empty(CAntObjPdu::kPen);
  empty.SetPoints({{1, 2, 0}});
  // Emptying the list leaves the end point at the last point the stroke had.
  empty.SetPoints({});
  EXPECT_EQ(empty.GetEndPoint(), (tagPOINT{1, 2}));

  EXPECT_NE(CAntObjPdu::CreateForKind(CAntObjPdu::kText).get(), nullptr);
  // The cast proves that a text record is really made. A plain record would not read the rectangle
  // and content that follow the points.
  EXPECT_NE(dynamic_cast<CAntObjPduText*>(CAntObjPdu::CreateForKind(CAntObjPdu::kText).get()), nullptr);
  // These kinds yield a null pointer, so callers have to check the result before using it.
  for (int32_t ignored : {0, 2, 3, 8}) {
    EXPECT_EQ(CAntObjPdu::CreateForKind(ignored), nullptr) << ignored;
  }
}

TEST(CAntObjPduTest, StringReplaceAllCountsAndDoesNotLoop) {
  std::string text = "a\r\nb\r\n";
  EXPECT_EQ(StringReplaceAll(text, "\r\n", "\n"), 2u);
  EXPECT_EQ(text, "a\nb\n");
  std::string growing = "aa";
  // The replacement contains the searched text, so the search must go on behind what was just
  // inserted. Both original letters are replaced once, which gives four.
  EXPECT_EQ(StringReplaceAll(growing, "a", "aa"), 2u);
  EXPECT_EQ(growing, "aaaa");
  EXPECT_EQ(StringReplaceAll(growing, "z", "y"), 0u);
}

}  // namespace
