/*
 * Checks both directions of CAntNetwork: how data-tree paths are parsed into operations, and which
 * writes the annotation calls produce. The parsing tests push records built by Update through the
 * static parsers and compare the filled info structs with tables. The writing tests give the
 * network a RecordingAntDataTree and compare the recorded updates by position, so the order of the
 * calls is part of what is expected. Stroke and picture payloads are then decoded again through
 * CTBMemArchive to show what a receiver gets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "testing/PythonBytes.h"

namespace {

// The record points into aData's buffer instead of copying it, so the string must outlive the
// record. Without aData the param_bs fields stay as the record's construction left them.
sdemp_update_record Update(const char* aPath, uint8_t aAction, uint32_t aParamDw = 0, uint32_t aParamDw2 = 0,
                           const std::string* aData = nullptr) {
  sdemp_update_record update;
  update.path = aPath;
  update.action = aAction;
  update.param_dw = aParamDw;
  update.param_dw2 = aParamDw2;
  if (aData != nullptr) {
    update.param_bs.len = static_cast<uint32_t>(aData->size());
    update.param_bs.data = aData->data();
  }
  return update;
}

TEST(CAntNetworkTest, AntPathsParseToTheirOperations) {
  // The lengths are given because a plain literal would end at its first zero byte. Read with the
  // lowest byte first, 07 01 00 00 is 0x107, the page 263 expected below; the two-byte shortData
  // is too short for a number and gives page 0.
  const std::string pageIdData("\x07\x01\x00\x00", 4);
  const std::string shortData("\x07\x01", 2);
  // The length of 3 keeps one zero byte after the digits. Its partner tabNoZero has none, so the
  // two rows together show that a tab number parses with or without a terminator.
  const std::string tabData("12\0", 3);
  const std::string tabNoZero("34", 2);
  constexpr uint32_t all = CAntNetwork::kAllBits;
  // An operation of 0 marks a path that must be refused. The fields after it are compared only
  // under the condition in the loop below.
  struct Case {
    const char* path;
    uint8_t action;
    uint32_t dw, dw2;
    const std::string* data;
    int32_t operation, module, doc, page, object, owner;
  };
  // Paths name the owner before the object, while these columns list the object first:
  // /Ant/WB/1/5/7/3 is doc 1, page 5, owner 7, object 3. With action 3 that path depends on the
  // first parameter: all bits set gives the append 154, zero gives 152.
  const Case cases[] = {
      {"/Ant/WB/1/5/7/3", 1, 0, 0, nullptr, 151, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/3", 3, all, all, nullptr, 154, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/3", 3, 0, all, nullptr, 152, 2, 1, 5, 3, 7},
      {"/Ant/DS/4/2/9/8", 2, 0, 0, nullptr, 153, 4, 4, 2, 8, 9},
      {"/Ant/WB/Create/1/5", 3, 0, 0, nullptr, 0, 2, 1, 5, 0, 0},
      {"/Ant/WB/Create/1/5", 1, 0, 0, nullptr, 100, 2, 1, 5, 0, 0},
      {"/Ant/WB/Create/1/5", 2, 0, 0, nullptr, 102, 2, 1, 5, 0, 0},
      {"/Ant/WB/Create/1", 3, 0, 0, nullptr, 501, 2, 1, 0, 0, 0},
      {"/Ant/DS/Create/3", 1, 0, 0, nullptr, 500, 4, 3, 0, 0, 0},
      {"/Ant/WB/Create/0/5", 1, 0, 0, nullptr, 0, 2, 0, 0, 0, 0},
      {"/Ant/WB/0/5/7/3", 1, 0, 0, nullptr, 0, 2, 0, 5, 0, 0},
      {"/Ant/WB/1/5/7/imag/3/data", 8, 0, 0, nullptr, 602, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/imag/3/data", 3, 0, 0, nullptr, 0, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/imag/3/data", 1, 0, 0, nullptr, 600, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/imag/3/pos", 3, 0, 0, nullptr, 603, 2, 1, 5, 3, 7},
      {"/Ant/WB/1/5/7/ClnStroke/Cln", 1, 0, 0, nullptr, 200, 2, 1, 5, 0, 7},
      {"/Ant/WB/1/5/7/ClnStroke/Cln", 2, 0, 0, nullptr, 201, 2, 1, 5, 0, 7},
      {"/Ant/WB/1/5/7/ClnStroke/X", 1, 0, 0, nullptr, 0, 2, 1, 5, 0, 7},
      {"/Ant/WB/DeletePage/1/5", 1, 0, 0, nullptr, 103, 2, 1, 5, 0, 0},
      {"/Ant/WB/PageId", 3, 0, 0, &pageIdData, 105, 2, 0, 263, 0, 0},
      {"/Ant/WB/PageId", 3, 0, 0, &shortData, 105, 2, 0, 0, 0, 0},
      {"/Ant/DS/Tab/3", 1, 0, 0, &tabData, 700, 4, 3, 12, 0, 0},
      {"/Ant/DS/Tab/3", 3, 0, 0, &tabNoZero, 801, 4, 3, 34, 0, 0},
      {"/Ant/HkSupr/x/5/7/3", 1, 0, 0, nullptr, 0, 9, 0, 5, 0, 0},
      {"//Ant\\V/2/3/4/5", 1, 0, 0, nullptr, 151, 10, 2, 3, 5, 4},
      {"/Ant", 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0},
      {"/Other/WB/1/5/7/3", 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.path) + " action " + std::to_string(each.action));
    CAntPathInfo info;
    const int result = CAntNetwork::ParseAntPath(info, Update(each.path, each.action, each.dw, each.dw2, each.data));
    // The parser answers 0 when it found an operation and 1 when it did not.
    EXPECT_EQ(result, each.operation == 0 ? 1 : 0);
    EXPECT_EQ(info.nOperation, each.operation);
    EXPECT_EQ(info.nModuleType, each.module);
    // A refused path can leave the info partly filled, so its ids are compared only when the row
    // expects an object number. The /imag/3/data row with action 3 is such a case: operation 0,
    // yet object 3 and owner 7 are set.
    if (each.operation != 0 || each.object != 0) {
      EXPECT_EQ(info.nDocId, each.doc);
      EXPECT_EQ(info.nPageId, each.page);
      EXPECT_EQ(info.nObjectId, each.object);
      EXPECT_EQ(info.nOwner, each.owner);
    }
  }
}

TEST(CAntNetworkTest, PicturePathsAndModuleInfoPathsParse) {
  struct BgCase {
    const char* path;
    uint8_t action;
    int result, module, doc, page, step, share;
  };
  // DS packs page and step into one segment, so 305 is page 3, step 5, while WB spells them as two
  // segments and is refused when the step is absent. For AS the share id is the low 16 bits of the
  // document id: 70000 gives 4464.
  const BgCase pictures[] = {
      {"/BGPIC/DS/4/305", 8, 0, 4, 4, 3, 5, 0},
      {"/BGPIC/WB/1/2", 1, 1, 0, 0, 0, 0, 0},
      {"/BGPIC/WB/1/2/3", 2, 0, 2, 1, 2, 3, 0},
      {"/BGPIC/AS/70000/2", 1, 0, 3, 70000, 2, 0, 70000 & 0xFFFF},
      {"/BGPIC/DS/4/305", 3, 1, 4, 4, 3, 5, 0},
      {"/BGPIC/V/4/305", 1, 1, 0, 0, 0, 0, 0},
  };
  for (const BgCase& each : pictures) {
    SCOPED_TRACE(each.path);
    CAntBgpicPathInfo info;
    EXPECT_EQ(CAntNetwork::ParseBgpicPath(info, Update(each.path, each.action)), each.result);
    EXPECT_EQ(info.nModuleType, each.module);
    EXPECT_EQ(info.nDocId, each.doc);
    EXPECT_EQ(info.nPageId, each.page);
    EXPECT_EQ(info.nStepId, each.step);
    EXPECT_EQ(info.wShareId, each.share);
    // The action is stored only on success, even in the row where a refused DS path has already
    // filled in its ids.
    EXPECT_EQ(info.nAction, each.result == 0 ? each.action : 0);
  }

  const std::string docIdData("\x09\x00\x00\x00", 4);
  struct InfoCase {
    const char* path;
    uint8_t action;
    const std::string* data;
    int operation, module, id;
  };
  // Actions 1, 3 and 2 become operations 1, 2 and 3. DocId takes its number from the data, so
  // without data the operation stays 0 although module 4 is already recognised.
  const InfoCase infos[] = {
      {"/MeetingMgr/Info/DS/5", 1, nullptr, 1, 4, 5},
      {"/MeetingMgr/Info/DS/5", 3, nullptr, 2, 4, 5},
      {"/MeetingMgr/Info/DS/5", 2, nullptr, 3, 4, 5},
      {"/MeetingMgr/Info/AS", 3, nullptr, 2, 3, 0},
      {"/MeetingMgr/Info/AS", 2, nullptr, 3, 3, 0},
      {"/MeetingMgr/Info/DS/DocId", 3, &docIdData, 4, 4, 9},
      {"/MeetingMgr/Info/DS/DocId", 3, nullptr, 0, 4, 0},
      {"/MeetingMgr/Info", 1, nullptr, 0, 0, 0},
      {"/MeetingMgr/Other/DS/5", 1, nullptr, 0, 0, 0},
  };
  for (const InfoCase& each : infos) {
    SCOPED_TRACE(each.path);
    CAntModuleInfoPath info;
    EXPECT_EQ(CAntNetwork::ParseModuleInfoPath(info, Update(each.path, each.action, 0, 0, each.data)),
              each.operation == 0 ? 1 : 0);
    EXPECT_EQ(info.nOperation, each.operation);
    EXPECT_EQ(info.nModuleType, each.module);
    EXPECT_EQ(info.nId, each.id);
  }
}

TEST(CAntNetworkTest, WritesNameTheirPathsActionsAndData) {
  RecordingAntDataTree tree;
  CAntNetwork network(tree);
  EXPECT_EQ(network.HandleFromAnnotationPagePdu(2, CAntNetwork::kPageCreate, 1, 5), 0);
  EXPECT_EQ(network.SendLastPageId(2, 5), 0);
  // Marking the path as present turns the next write of it into a modify: the first PageId update
  // expects action 1, the second action 3.
  tree.existing.insert("/Ant/WB/PageId");
  EXPECT_EQ(network.SendLastPageId(2, 6), 0);
  // Module 4 has no last page to send. The call answers 1 and writes nothing, which is why the
  // expected list has no entry for it.
  EXPECT_EQ(network.SendLastPageId(4, 6), 1);
  // Module 7 is written under the segment "Unkown", and the comparison holds that spelling to the
  // letter.
  EXPECT_EQ(network.HandleFromAnnotationDocPdu(7, CAntNetwork::kDocCreate, 3), 0);
  EXPECT_EQ(network.HandleFromAnnotationTabPdu(4, CAntNetwork::kTabModify, 3, 12), 0);
  EXPECT_EQ(network.HandleFromAnnotationClearAll(2, 1, 5, 7, true), 0);
  // One document removal becomes four delete updates, the last four rows below, and their order is
  // checked too.
  EXPECT_EQ(network.HandleFromDelDoc(4, 3), 0);

  // The columns are path, data type, action and data. Numbers travel as four bytes with the lowest
  // first, and the tab number as digits with a closing zero byte.
  const std::vector<std::tuple<std::string, int, int, std::string>> expected = {
      {"/Ant/WB/Create/1/5", 3, 1, ""},
      {"/Ant/WB/PageId", 3, 1, std::string("\x05\0\0\0", 4)},
      {"/Ant/WB/PageId", 3, 3, std::string("\x06\0\0\0", 4)},
      {"/Ant/Unkown/Create/3", 1, 1, ""},
      {"/Ant/DS/Tab/3", 3, 3, std::string("12\0", 3)},
      {"/Ant/WB/1/5/7/ClnStroke/Cln", 3, 1, ""},
      {"/DS/3", 1, 2, ""},
      {"/MeetingMgr/Info/DS/3", 3, 2, ""},
      {"/BGPIC/DS/3", 1, 2, ""},
      {"/Ant/DS/3", 1, 2, ""},
  };
  // This has to be an ASSERT: with fewer updates than expected, the loop would index past the end
  // of the recorded ones.
  ASSERT_EQ(tree.updates.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tree.updates[i].path, std::get<0>(expected[i]));
    EXPECT_EQ(tree.updates[i].dataType, std::get<1>(expected[i]));
    EXPECT_EQ(tree.updates[i].action, std::get<2>(expected[i]));
    EXPECT_EQ(tree.updates[i].data, std::get<3>(expected[i]));
  }
  // Index 8 is the removal of /BGPIC/DS/3.
  EXPECT_EQ(tree.updates[8].priority, 2);
}

TEST(CAntNetworkTest, StrokesAreWrittenWholeAndAppendsCarryOnlyUnsentPoints) {
  RecordingAntDataTree tree;
  CAntNetwork network(tree);
  CAntObjPdu pen(CAntObjPdu::kPen);
  pen.SetOwner(7);
  pen.SetId(3);
  pen.SetPoints({{1, 2, 0}, {3, 4, 0}});
  EXPECT_EQ(network.HandleFromAnnotationPdu(2, CAntNetwork::kObjectAdd, 1, 5, pen), 0);
  // The sent count tells the network where the unsent points start. With 2 of 3 points marked as
  // sent, the append below carries just the third.
  pen.SetSentCount(2);
  pen.AppendPoint({5, 6, 9});
  EXPECT_EQ(network.HandleFromAnnotationPdu(2, CAntNetwork::kObjectAppend, 1, 5, pen), 0);
  // With all three points marked as sent there is nothing left to write, so the call still
  // succeeds but adds no update.
  pen.SetSentCount(3);
  EXPECT_EQ(network.HandleFromAnnotationPdu(2, CAntNetwork::kObjectAppend, 1, 5, pen), 0);
  // An arrow is not extended by appends: the call returns 0 and the tree still holds two updates.
  CAntObjPdu arrow(CAntObjPdu::kPointerArrow);
  arrow.SetPoints({{1, 1, 0}});
  EXPECT_EQ(network.HandleFromAnnotationPdu(2, CAntNetwork::kObjectAppend, 1, 5, arrow), 0);

  ASSERT_EQ(tree.updates.size(), 2u);
  EXPECT_EQ(tree.updates[0].path, "/Ant/WB/1/5/7/3");
  EXPECT_EQ(tree.updates[0].action, CAntNetwork::kCreate);
  EXPECT_EQ(tree.updates[0].paramDw2, CAntNetwork::kAllBits);
  EXPECT_EQ(tree.updates[1].action, CAntNetwork::kModify);
  EXPECT_EQ(tree.updates[1].paramDw, CAntNetwork::kAllBits);
  // One point is 12 bytes: two signed numbers and one unsigned number.
  EXPECT_EQ(tree.updates[1].data, PythonBytes("struct.pack('<iiI', 5, 6, 9)"));

  // What a reader of the whole resource gets: the record followed by the appended group.
  const std::string whole = tree.updates[0].data + tree.updates[1].data;
  // The archive reads from a mutable buffer, so the joined string is copied into a vector first.
  std::vector<unsigned char> bytes(whole.begin(), whole.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  CAntObjPdu back(CAntObjPdu::kNoTool);
  back.SerializeFromArchive(archive);
  // Two points come from the record and one from the appended group. The end point follows the
  // last of them, not the 3,4 that was last when the record was written.
  EXPECT_EQ(back.GetPoints().size(), 3u);
  EXPECT_EQ(back.GetEndPoint(), (tagPOINT{5, 6}));
}

TEST(CAntNetworkTest, PlacedPicturesFitTheBoardAndMissingFilesTravelEmpty) {
  RecordingAntDataTree tree;
  CAntNetwork network(tree);
  // The process id in the name keeps test runs that overlap from sharing the file.
  const auto file = std::filesystem::temp_directory_path() / ("ant-picture-" + std::to_string(::getpid()) + ".jpg");
  std::ofstream(file, std::ios::binary) << "\xff\xd8picture\xff\xd9";
  EXPECT_EQ(network.InsertImage(2, 9, 5, 3, 7, file.string(), 10, 20, 3000, 1000, 4000), 0);
  std::filesystem::remove(file);
  ASSERT_EQ(tree.updates.size(), 2u);
  EXPECT_EQ(tree.updates[0].path, "/Ant/WB/1/5/7/imag/3/data");
  EXPECT_EQ(tree.updates[0].dataType, CAntNetwork::kPulledData);
  // The first parameter repeats the payload size, and the second carries InsertImage's last
  // argument, 4000.
  EXPECT_EQ(tree.updates[0].paramDw, tree.updates[0].data.size());
  EXPECT_EQ(tree.updates[0].paramDw2, 4000u);
  // The picture's name is its owner, a dash and the object number padded to five digits.
  EXPECT_NE(tree.updates[0].data.find("7-00003"), std::string::npos);
  EXPECT_NE(tree.updates[0].data.find("\xff\xd8picture\xff\xd9"), std::string::npos);
  EXPECT_EQ(tree.updates[1].path, "/Ant/WB/1/5/7/imag/3/pos");

  std::vector<unsigned char> bytes(tree.updates[1].data.begin(), tree.updates[1].data.end());
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  CTBPduAnnotationImagePosition position;
  position.SerializeFromArchive(archive);
  // Positions travel multiplied by 15, so 10 and 20 become 150 and 300. The picture, 3000 by 1000,
  // is first reduced to a width of 1920, and its height follows in proportion: 1000 * 1920 / 3000
  // = 640.
  EXPECT_EQ(position.GetLeft(), 150);
  EXPECT_EQ(position.GetTop(), 300);
  EXPECT_EQ(position.GetWidth(), 1920 * 15);
  EXPECT_EQ(position.GetHeight(), 640 * 15);

  tree.updates.clear();
  // An unreadable file does not stop the insert. Both updates are still written, the first without
  // any JPEG start marker.
  EXPECT_EQ(network.InsertImage(2, 1, 5, 4, 7, "/nonexistent/picture.jpg", 0, 0, 10, 10, 1), 0);
  ASSERT_EQ(tree.updates.size(), 2u);
  EXPECT_EQ(tree.updates[0].data.find("\xff\xd8"), std::string::npos);
  // A failing tree is reported as 1, not as the tree's own result of 5.
  tree.modifyResult = 5;
  EXPECT_EQ(network.InsertImage(2, 1, 5, 4, 7, "/nonexistent/picture.jpg", 0, 0, 10, 10, 1), 1);
}

}  // namespace
