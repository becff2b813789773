/*
 * Pins the byte layout of the sharing records by comparing what the classes write with bytes built
 * from Python struct expressions, where '<' means little-endian without padding. Records are
 * written through SharingBytes() and read back through DecodeInto(), and some are written once
 * more to show that nothing was lost. Other cases feed in cut, oversized or wrongly versioned data
 * and expect 0, the answer for a refused record, against 1 for an accepted one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CASP2PInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "testing/PythonBytes.h"

namespace {

std::string SharingBytes(CTBPduBase& aPdu) {
  CTBMemArchive archive;
  EXPECT_EQ(aPdu.SerializeToArchive(archive), 1);
  return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
}

// Reads over an exact-size copy of the bytes, as a receiver does with delivered data.
template <typename Pdu>
int DecodeInto(Pdu& aPdu, const std::string& aBytes) {
  std::vector<unsigned char> bytes(aBytes.begin(), aBytes.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  return aPdu.SerializeFromArchive(archive);
}

TEST(AntSharingPduTest, DocumentInfoMatchesItsLayout) {
  // The fixed part takes 43 bytes: 1 + 2 + 16 + 1 + 16 + 4 + 2 + 1. Two four-byte lengths follow,
  // with the text directly after its own length, so the empty record has 51 bytes and the picture
  // 43 + 4 + 14 + 4 + 9 = 74.
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<BH4iB4iihB', 1, 1100, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100, 0, 0) + struct.pack('<ii', 0, 0)",
      "struct.pack('<BH4iB4iihB', 1, 1100, 3, 1, 1, 0, 1, 0, 0, 9600, 5400, 100, 0, 0)"
      " + struct.pack('<i', 14) + b'/tmp/share.jpg' + struct.pack('<i', 9) + b'share.jpg'",
  });
  CDSInfo empty;
  EXPECT_EQ(SharingBytes(empty), golden[0]);
  EXPECT_EQ(golden[0].size(), 51u);

  CDSInfo picture;
  picture.SetDocId(3);
  picture.SetPageCount(1);
  picture.SetCurPage(1);
  picture.SetArea({0, 0, 9600, 5400});
  picture.SetName("/tmp/share.jpg");  // no length set yet: nothing stored
  EXPECT_EQ(picture.GetName(), "");
  // The length has to be set before the text, because SetName keeps no more than the declared
  // length: 14 characters here, which drops " and more".
  picture.SetNameLength(14);
  picture.SetName("/tmp/share.jpg and more");
  picture.SetFileNameLength(9);
  picture.SetFileName("share.jpg");
  EXPECT_EQ(SharingBytes(picture), golden[1]);

  CDSInfo back;
  EXPECT_EQ(DecodeInto(back, golden[1]), 1);
  EXPECT_EQ(back.GetName(), "/tmp/share.jpg");
  EXPECT_EQ(back.GetFileName(), "share.jpg");
  EXPECT_EQ(back.GetArea().right, 9600);
  CDSInfo copy;
  copy.CopyFrom(back);
  EXPECT_EQ(SharingBytes(copy), golden[1]);

  // Another version stops at the header; an area whose width or height is beyond a number, and a
  // name beyond a path or the data, are refused.
  CDSInfo other;
  EXPECT_EQ(DecodeInto(other, PythonBytes("struct.pack('<BHi', 2, 1100, 77)")), 0);
  // The coordinates fit 32 bits but their difference does not: 0x7FFFFFFF - (-1) is 2147483648,
  // and -0x80000000 - 1 is -2147483649.
  for (const char* area : {"-1, 0, 0x7FFFFFFF, 5400", "0, 1, 9600, -0x80000000"}) {
    CDSInfo beyond;
    EXPECT_EQ(DecodeInto(beyond, PythonBytes(std::string("struct.pack('<BH4iB4iihB', 1, 1100, 3, 1, 1, 0, 1, ") + area +
                                            ", 100, 0, 0) + struct.pack('<ii', 0, 0)")),
              0)
        << area;
  }
  EXPECT_EQ(other.GetDocId(), 0);
  // Dropping 12 of the 74 bytes leaves 62: the name is whole, but just one byte of the four-byte
  // file name length remains.
  EXPECT_EQ(DecodeInto(other, golden[1].substr(0, golden[1].size() - 12)), 0);
  // The first 43 bytes are the fixed part, so the new length replaces that of the name and claims
  // far more than the ten bytes behind it.
  EXPECT_EQ(DecodeInto(other, golden[0].substr(0, 43) + PythonBytes("struct.pack('<i', 0x7FFFFFFF) + b'x' * 10")), 0);
}

TEST(AntSharingPduTest, ApplicationShareInfoCarriesFlagsFromVersionTwo) {
  // Version 2 has 36 bytes, 1 + 2 + 1 + 2 + 2 + 24 + 4; version 1 lacks the last four, the flags.
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<BHBHH6ii', 2, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
      "struct.pack('<BHBHH6ii', 2, 1200, 4, 1, 2, 7, 3, 0, 0, 1280, 720, 1)",
      "struct.pack('<BHBHH6i', 1, 1200, 4, 1, 2, 7, 3, 0, 0, 1280, 720)",
  });
  CASInfo empty;
  EXPECT_EQ(SharingBytes(empty), golden[0]);
  EXPECT_EQ(golden[0].size(), 36u);

  CASInfo share;
  share.SetPartialHiding(4);
  share.SetIdHigh(1);
  share.SetValue1(2);
  share.SetIdLow(7);
  share.SetAnnotationStatus(3);
  share.SetSize(1280, 720);
  share.SetFlags(CASInfo::kAnnouncePartialHiding);
  EXPECT_EQ(SharingBytes(share), golden[1]);
  // The id is put together from two fields, high * 65536 + low, here 1 * 65536 + 7 = 65543.
  EXPECT_EQ(share.GetDocId(), 65536u + 7u);

  CASInfo older;
  // The 5 is set first to show that reading a version 1 record leaves the flags as they were. The
  // object also takes over version 1, so writing it again leaves the flags out.
  older.SetFlags(5);
  EXPECT_EQ(DecodeInto(older, golden[2]), 1);
  EXPECT_EQ(older.GetFlags(), 5);
  EXPECT_EQ(older.GetWidth(), 1280);
  EXPECT_EQ(SharingBytes(older), golden[2]);

  CASInfo same;
  same.CopyFrom(share);
  same.SetVersion(1);
  EXPECT_FALSE(same.Differs(share));
  same.SetAnnotationStatus(0);
  EXPECT_TRUE(same.Differs(share));
}

TEST(AntSharingPduTest, PeerMessageCarriesThePartOfItsSubType) {
  // A 12-byte head is followed by a part whose form depends on the sub type in the fourth byte:
  // one byte for 3, sixteen for 4, five for 5, four for 2 and nothing for 1.
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<BHBHiH', 1, 1201, 3, 0, 0, 12) + struct.pack('<B', 1)",
      "struct.pack('<BHBHiH', 1, 1201, 1, 0, 0, 12)",
      "struct.pack('<BHBHiH', 1, 1201, 4, 0, 0, 12) + struct.pack('<IiiI', 1, 2, 3, 4)",
      "struct.pack('<BHBHiH', 1, 1201, 5, 0, 0, 12) + struct.pack('<BHH', 1, 2, 3)",
      "struct.pack('<BHBHiH', 1, 1201, 2, 0, 0, 12) + struct.pack('<I', 9)",
      "struct.pack('<BHBHiH', 1, 1201, 7, 0, 0, 12) + struct.pack('<I', 9)",
      "struct.pack('<BHBHiH', 2, 1201, 1, 0, 0, 12)",
  });
  CASP2PInfo request;
  request.SetSubType(CASP2PInfo::kAnnotationRequest);
  request.SetSender(12);
  request.SetRequestValue(1);
  EXPECT_EQ(SharingBytes(request), golden[0]);
  request.SetSubType(1);
  EXPECT_EQ(SharingBytes(request), golden[1]);

  for (int i = 0; i < 5; ++i) {
    CASP2PInfo back;
    EXPECT_EQ(DecodeInto(back, golden[i]), 1) << i;
    EXPECT_EQ(SharingBytes(back), golden[i]) << i;
  }
  CASP2PInfo refused;
  EXPECT_EQ(DecodeInto(refused, golden[5]), 0);
  EXPECT_EQ(DecodeInto(refused, golden[6]), 0);
}

TEST(AntSharingPduTest, PictureRecordsMatchTheirLayoutAndRefuseOversizedData) {
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<biihii', 0, 1, 2, 5, 3, 4000) + struct.pack('<I', 7) + b'5-00003' + struct.pack('<I', 0)"
      " + struct.pack('<i', 4) + b'\\xff\\xd8\\xff\\xd9'",
      "struct.pack('<BHbiihiiiii', 1, 1408, 0, 0, 0, 0, 0, 150, 300, 1500, 900) + struct.pack('<I', 7) + b'5-00003'",
      "struct.pack('<BHbiihiiiii', 1, 1408, 0, 0, 0, 0, 0, 1, 2, 3, 4) + struct.pack('<I', 600)",
  });
  CTBPduAnnotationImageAdd add;
  add.SetDocId(1);
  add.SetPageId(2);
  add.SetOwner(5);
  add.SetPictureNumber(3);
  add.SetTime(4000);
  add.SetName("5-00003");
  add.SetDataLength(4);
  add.SetData("\xff\xd8\xff\xd9 and beyond");
  const std::string addBytes = PythonBytes("struct.pack('<BH', 1, 1407)") + golden[0];
  EXPECT_EQ(SharingBytes(add), addBytes);
  CTBPduAnnotationImageAdd addBack;
  EXPECT_EQ(DecodeInto(addBack, addBytes), 1);
  EXPECT_EQ(addBack.GetData(), "\xff\xd8\xff\xd9");
  EXPECT_EQ(addBack.GetName(), "5-00003");

  // A picture or name longer than the data, or than a picture may be, is refused unread.
  const std::string head = PythonBytes("struct.pack('<BHbiihii', 1, 1407, 0, 1, 2, 5, 3, 4000)");
  // In turn: a data length of 100 with ten bytes left, the largest signed length with nothing
  // left, and a name length near the 32-bit limit, where adding it to a position could wrap round
  // to a small number.
  for (const char* tail : {"struct.pack('<II', 0, 0) + struct.pack('<i', 100) + b'x' * 10",
                           "struct.pack('<II', 0, 0) + struct.pack('<i', 0x7FFFFFFF)",
                           "struct.pack('<I', 0xFFFFFFF0) + b'x' * 20"}) {
    CTBPduAnnotationImageAdd refused;
    EXPECT_EQ(DecodeInto(refused, head + PythonBytes(tail)), 0) << tail;
    EXPECT_TRUE(refused.GetData().empty());
  }

  CTBPduAnnotationImagePosition position;
  position.SetLeft(150);
  position.SetTop(300);
  position.SetWidth(1500);
  position.SetHeight(900);
  position.SetName("5-00003");
  EXPECT_EQ(SharingBytes(position), golden[1]);
  CTBPduAnnotationImagePosition positionBack;
  EXPECT_EQ(DecodeInto(positionBack, golden[1]), 1);
  EXPECT_EQ(positionBack.GetName(), "5-00003");
  EXPECT_EQ(positionBack.GetHeight(), 900);

  CTBPduAnnotationImagePosition longName;
  longName.SetLeft(1);
  longName.SetTop(2);
  longName.SetWidth(3);
  longName.SetHeight(4);
  // The 600-character name is written as its length with no text behind it, and reading accepts
  // that form and yields an empty name.
  longName.SetName(std::string(600, 'n'));
  EXPECT_EQ(SharingBytes(longName), golden[2]);
  CTBPduAnnotationImagePosition longBack;
  EXPECT_EQ(DecodeInto(longBack, golden[2]), 1);
  EXPECT_EQ(longBack.GetName(), "");
}

}  // namespace
