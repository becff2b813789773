/*
 * Drives annotation pages through a CAntModule and checks what they keep, what they write and what
 * they report. The tree, sink and business are test doubles: local changes show up as
 * tree.updates, and changes to strokes and pictures as text lines in sink.events. The flag passed
 * to the create and handle calls separates received changes (true) from local ones (false). The
 * tests cover stroke order and numbering, clearing, placed pictures and their files, backgrounds,
 * and the making and deleting of documents and pages.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntModule.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"
#include "ZAVudeRIV/src/conf/tests/AntTestBusiness.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"

namespace {

// Makes a stroke along the points 0,0 and 1,1 and so on. Tests that add local strokes pass id 0
// and leave the numbering to the page.
CAntObjPdu Stroke(int32_t aKind, uint16_t aOwner, int32_t aId, uint32_t aTime, size_t aPoints = 2) {
  CAntObjPdu stroke(aKind);
  stroke.SetOwner(aOwner);
  stroke.SetId(aId);
  stroke.SetTime(aTime);
  CAntObjPdu::PointList points;
  for (size_t i = 0; i < aPoints; ++i) points.push_back({int32_t(i), int32_t(i), 0});
  stroke.SetPoints(points);
  return stroke;
}

// The fields run module, operation, doc, page, object, owner, so the id comes before the owner.
// Module 2, doc 1 and page 5 are the ones RemotePage creates.
CAntPathInfo ObjectPath(int32_t aOperation, uint16_t aOwner, int32_t aId) {
  return CAntPathInfo{2, aOperation, 1, 5, aId, aOwner};
}

// The module is given references to the members above it, so it must stay declared last: members
// are built in this order and destroyed in reverse.
class CAntPageTest : public ::testing::Test {
 protected:
  RecordingAntDataTree tree;
  CAntNetwork network{tree};
  RecordingAntSink sink;
  AntTestBusiness business;
  CAntModule module{2, &sink, &network, &business};

  // Creates doc 1 and page 5 as if a peer had announced them. The module owns the page, so the
  // reference is good only while the module keeps it.
  CAntPage& RemotePage() { return *module.CreateDoc(1, true)->CreatePage(5, true); }
  // Plays a peer's add: the record is serialized and handed to the page under a path naming the
  // same owner and id.
  void Receive(CAntPage& aPage, const CAntObjPdu& aRecord) {
    const std::string bytes = CTBMemArchive::BytesOf(aRecord);
    aPage.HandleAddAnt(ObjectPath(CAntNetwork::kObjectAdd, aRecord.GetOwner(), aRecord.GetId()), bytes.data(),
                       static_cast<uint32_t>(bytes.size()), true);
  }
};

// Two boards that receive strokes of one stamp in opposite orders list them alike.
TEST_F(CAntPageTest, StrokesOfOneStampAreOrderedAlikeWhateverTheirArrival) {
  CAntPage& first = RemotePage();
  CAntPage& second = *module.CreateDoc(3, true)->CreatePage(5, true);
  // The expected order is by time, then owner, then id: the stroke of time 499 leads, owner 101
  // follows with ids 1 and 2, and owner 102 closes although it is listed first here.
  const std::vector<CAntObjPdu> strokes = {Stroke(1, 102, 1, 500), Stroke(1, 101, 2, 500), Stroke(6, 101, 1, 500),
                                           Stroke(1, 103, 9, 499)};
  for (auto stroke = strokes.begin(); stroke != strokes.end(); ++stroke) Receive(first, *stroke);
  for (auto stroke = strokes.rbegin(); stroke != strokes.rend(); ++stroke) Receive(second, *stroke);
  // The times are 0 because the key is made from owner and id alone.
  const std::vector<uint64_t> expected = {Stroke(1, 103, 9, 0).GetKey(), Stroke(6, 101, 1, 0).GetKey(),
                                          Stroke(1, 101, 2, 0).GetKey(), Stroke(1, 102, 1, 0).GetKey()};
  for (CAntPage* page : {&first, &second}) {
    ASSERT_EQ(page->GetAntCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(page->GetAnt(uint32_t(i))->GetKey(), expected[i]) << i;
  }
}

TEST_F(CAntPageTest, ReceivedObjectsKeepTimeOrderAndRaiseTheNextStrokeId) {
  CAntPage& page = RemotePage();
  // Id 7 raises the next id to 8. The later id 2 must not lower it, or the page would hand out
  // numbers already in use.
  Receive(page, Stroke(1, 7, 7, 100));
  EXPECT_EQ(page.GetNextStrokeId(), 8);
  Receive(page, Stroke(7, 8, 2, 100));
  EXPECT_EQ(page.GetNextStrokeId(), 8);
  Receive(page, Stroke(4, 9, 3, 50));
  ASSERT_EQ(page.GetAntCount(), 3u);
  EXPECT_EQ(page.GetAnt(0)->GetOwner(), 9);  // the earliest first
  EXPECT_EQ(page.GetAnt(1)->GetOwner(), 7);  // equal times: the writer decides
  EXPECT_EQ(page.GetAnt(2)->GetOwner(), 8);
  EXPECT_EQ(sink.events.back(), "stroke+ 2/1/5 #9.3 points 2");

  // Kinds a page ignores, and a stroke of a million points, are dropped without an event.
  const size_t events = sink.events.size();
  // Each refused record answers 1 and changes neither the object count nor the event count.
  for (const CAntObjPdu& refused : {Stroke(2, 7, 20, 1), Stroke(0, 7, 21, 1), Stroke(1, 7, 22, 1, 1000000)}) {
    const std::string bytes = CTBMemArchive::BytesOf(refused);
    EXPECT_EQ(page.HandleAddAnt(ObjectPath(CAntNetwork::kObjectAdd, 7, refused.GetId()), bytes.data(),
                                static_cast<uint32_t>(bytes.size()), true),
              1);
  }
  EXPECT_EQ(page.GetAntCount(), 3u);
  EXPECT_EQ(sink.events.size(), events);
}

// A peer's stroke numbered at the top of the range raises the page's numbering no further than
// it can count; local strokes are refused once the numbers have run out.
TEST_F(CAntPageTest, StrokeNumbersFromPeersNeverRunPastTheLastNumber) {
  constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
  CAntPage& page = RemotePage();
  // One past this id would overflow, so the page does not follow it and its next id stays 1.
  Receive(page, Stroke(1, 7, kLast, 100));
  EXPECT_EQ(page.GetAntCount(), 1u);
  EXPECT_EQ(page.GetNextStrokeId(), 1);
  EXPECT_EQ(page.AddAnt(2, 1, Stroke(1, 3, 0, 110), false), 0);
  // The local stroke comes second because its time 110 is later than 100.
  EXPECT_EQ(page.GetAnt(1)->GetId(), 1);

  // One below the top can still be followed, and it moves the next id to the last number. From
  // there a local stroke is refused with 1, the count stays at 3 and the next id does not move.
  Receive(page, Stroke(1, 7, kLast - 1, 120));
  EXPECT_EQ(page.GetNextStrokeId(), kLast);
  EXPECT_EQ(page.AddAnt(2, 1, Stroke(1, 3, 0, 130), false), 1);
  EXPECT_EQ(page.GetAntCount(), 3u);
  EXPECT_EQ(page.GetNextStrokeId(), kLast);
}

TEST_F(CAntPageTest, LocalStrokesAreNumberedWrittenAndAppendedByTheirNewPoints) {
  CAntPage* page = module.CreateDoc(1, false)->CreatePage(5, false);
  ASSERT_NE(page, nullptr);
  // Creating the document and page locally has already written updates. Clearing them makes index
  // 0 the stroke and index 1 the append.
  tree.updates.clear();
  CAntObjPdu pen = Stroke(1, 3, 0, 10, 2);
  page->AddAnt(2, 1, pen, false);
  ASSERT_EQ(page->GetAntCount(), 1u);
  EXPECT_EQ(page->GetAnt(0)->GetId(), 1);
  // The page numbered its own copy, so the caller's pen still has id 0. It needs the assigned
  // number for the append to find the stroke.
  pen.SetId(1);
  pen.SetPoints(Stroke(1, 3, 1, 10, 5).GetPoints());
  // The pen carries all five points, but two were written with the add, so the update holds the
  // remaining three.
  page->AppendAnt(2, 1, pen, false);
  EXPECT_EQ(page->GetAnt(0)->GetPoints().size(), 5u);
  ASSERT_EQ(tree.updates.size(), 2u);
  EXPECT_EQ(tree.updates[0].path, "/Ant/WB/1/5/3/1");
  EXPECT_EQ(tree.updates[1].data.size(), 3 * CAntObjPdu::kPointBytes);

  // A receiver of both updates ends with the same five points.
  CAntModule other{2, &sink, &network, &business};
  CAntPage* remote = other.CreateDoc(1, true)->CreatePage(5, true);
  // The recorded bytes are replayed into a second module with operations 151 for the add and 154
  // for the append, as a peer would process them.
  remote->HandleAddAnt(ObjectPath(151, 3, 1), tree.updates[0].data.data(), uint32_t(tree.updates[0].data.size()), true);
  remote->HandleAppendAnt(CAntPathInfo{2, 154, 1, 5, 1, 3}, tree.updates[1].data.data(),
                          uint32_t(tree.updates[1].data.size()), true);
  EXPECT_EQ(remote->GetAnt(0)->GetPoints(), page->GetAnt(0)->GetPoints());
  EXPECT_EQ(sink.events.back(), "stroke~ 2/1/5 #3.1 points 5");

  // Appends never grow a stroke past what a stroke may hold.
  const std::string flood(CAntObjPdu::kMaxPoints * CAntObjPdu::kPointBytes, '\0');
  // The flood alone holds as many points as a stroke may have, so on top of the five it is too
  // much. The whole append is refused, with no partial fill up to the limit.
  EXPECT_EQ(remote->HandleAppendAnt(CAntPathInfo{2, 154, 1, 5, 1, 3}, flood.data(), uint32_t(flood.size()), true), 1);
  EXPECT_EQ(remote->GetAnt(0)->GetPoints().size(), 5u);
}

TEST_F(CAntPageTest, ClearingDropsObjectsWithoutPerObjectEvents) {
  CAntPage& page = RemotePage();
  Receive(page, Stroke(1, 7, 1, 1));
  Receive(page, Stroke(6, 7, 2, 2));
  Receive(page, Stroke(6, 8, 3, 3));
  sink.events.clear();

  // Only the arrow of owner 7 goes. That owner's pen stroke and the arrow of owner 8 remain, as
  // the single event shows.
  page.DelArrowAnt(2, 1, 7);
  EXPECT_EQ(sink.events, std::vector<std::string>{"stroke- 2/1/5 #7.2 points 2"});
  CAntDoc* doc = module.FindDoc(1);
  // The page is emptied at once but silently. Deleting a stroke that is already gone adds no
  // event, and EndClear then reports the clear once, which makes two events in all.
  EXPECT_EQ(doc->BeginClear(5, true), 0);
  EXPECT_EQ(page.GetAntCount(), 0u);
  page.DelAnt(ObjectPath(153, 7, 1), true);
  EXPECT_EQ(doc->EndClear(5), 0);
  EXPECT_EQ(sink.events.back(), "clear 2/1/5");
  EXPECT_EQ(sink.events.size(), 2u);
  // Page 6 does not exist, so there is nothing to clear and the call answers 1.
  EXPECT_EQ(doc->BeginClear(6, true), 1);
  EXPECT_EQ(doc->GetStrokeCount(0), 0u);
}

// A received picture is filed under its path's owner and number, whatever its record names.
TEST_F(CAntPageTest, AReceivedPictureIsFiledByItsPathInsideTheMeetingFolder) {
  CAntPage& page = RemotePage();
  CTBPduAnnotationImageAdd picture;
  picture.SetDocId(1);
  picture.SetPageId(5);
  picture.SetOwner(7);
  // These folder steps must not reach the file system. The file name is built from the path
  // instead: module 2, doc 1, page 5, owner 7 and number 3 padded to five digits.
  picture.SetName("../../escape/../x");
  picture.SetDataLength(4);
  picture.SetData("JPEG");
  EXPECT_EQ(page.AddPicEnd(CAntPathInfo{2, 602, 1, 5, 3, 7}, picture), 0);
  ASSERT_EQ(page.GetWbPicCount(), 1);
  // The path is copied because DelPic below removes the entry, while the file is still looked for
  // afterwards.
  const std::filesystem::path file = page.GetWbPic(0)->filePath;
  EXPECT_EQ(file.parent_path(), std::filesystem::path(business.folder));
  EXPECT_EQ(file.filename(), "2_1_5_7-00003");
  std::ifstream written(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "JPEG");

  CTBPduAnnotationImagePosition position;
  position.SetLeft(150);
  position.SetTop(300);
  position.SetWidth(1500);
  position.SetHeight(900);
  page.ModifyPicPos(CAntPathInfo{2, 603, 1, 5, 3, 7}, position);
  // The event gives edges, not sizes: 150 + 1500 = 1650 and 300 + 900 = 1200.
  EXPECT_EQ(sink.events.back(), "pic~ 2/1/5 7-3 150,300,1650,1200");
  // A position whose far edge lies beyond the page's numbers is refused.
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max(), kLeast = std::numeric_limits<int32_t>::min();
  const size_t events = sink.events.size();
  // The first row pushes the right edge one past the largest number, and the second, with its
  // height of -1, pushes the bottom edge one below the smallest.
  for (const auto& [left, top, width, height] : {std::array{kMost, 0, 1, 1}, std::array{0, kLeast, 1, -1}}) {
    position.SetLeft(left);
    position.SetTop(top);
    position.SetWidth(width);
    position.SetHeight(height);
    EXPECT_EQ(page.ModifyPicPos(CAntPathInfo{2, 603, 1, 5, 3, 7}, position), 1);
  }
  EXPECT_EQ(sink.events.size(), events);
  page.DelPic(CAntPathInfo{2, 604, 1, 5, 3, 7});
  EXPECT_EQ(page.GetWbPicCount(), 0);
  // Removing a received picture also deletes the file the page had written for it.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// User ids run to 64008: a picture whose owner is above 32767 is moved and removed like any other.
TEST_F(CAntPageTest, APictureOfAnOwnerAboveTheSignedRangeIsMovedAndRemoved) {
  CAntPage& page = RemotePage();
  CTBPduAnnotationImageAdd picture;
  picture.SetDocId(1);
  picture.SetPageId(5);
  // The record stores the owner in a signed 16-bit field, where 40000 becomes -25536 with the same
  // bits. The path holds 40000 itself, so comparing the two without converting back would miss the
  // picture.
  picture.SetOwner(static_cast<int16_t>(uint16_t{40000}));
  picture.SetName("40000-00003");
  picture.SetDataLength(4);
  picture.SetData("JPEG");
  ASSERT_EQ(page.AddPicEnd(CAntPathInfo{2, 602, 1, 5, 3, 40000}, picture), 0);
  CTBPduAnnotationImagePosition position;
  position.SetWidth(15);
  position.SetHeight(15);
  EXPECT_EQ(page.ModifyPicPos(CAntPathInfo{2, 603, 1, 5, 3, 40000}, position), 0);
  EXPECT_EQ(sink.events.back(), "pic~ 2/1/5 40000-3 0,0,15,15");
  ASSERT_EQ(page.GetWbPicCount(), 1);
  EXPECT_FALSE(page.GetWbPic(0)->filePath.empty());
  page.DelPic(CAntPathInfo{2, 604, 1, 5, 3, 40000});
  EXPECT_EQ(page.GetWbPicCount(), 0);
}

// Without a meeting folder to copy it into, a placed picture is shown from the user's file, which
// the page then leaves alone.
TEST_F(CAntPageTest, APlacedPictureWithoutAMeetingFolderIsShownFromTheUsersFileAndKept) {
  const auto file = std::filesystem::path(business.folder) / "own.jpg";
  std::ofstream(file, std::ios::binary) << "JPEG";
  // The folder is emptied for the block below and its old value kept, to be put back afterwards.
  const std::string folder = std::exchange(business.folder, "");
  {
    // The page lives in its own block, so it is destroyed before the file is checked. Neither
    // DelPic nor the page's end may delete the user's file.
    CAntPage page(5, &sink, &network, &business);
    EXPECT_EQ(page.InsertImage(2, 1, 7, file.string(), 0, 0, 10, 10), 0);
    ASSERT_EQ(page.GetWbPicCount(), 1);
    EXPECT_EQ(page.GetWbPic(0)->filePath, file.string());
    page.DelPic(CAntPathInfo{2, 604, 1, 5, 1, 7});
    EXPECT_EQ(page.GetWbPicCount(), 0);
  }
  business.folder = folder;
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(CAntPageTest, BackgroundPicturesCheckTheirSizesAndKeepWhiteboardStepsAtZero) {
  CAntModule docs{4, &sink, &network, &business};
  CAntPage* page = docs.CreateDoc(3, true)->CreatePage(2, true);
  CTBPduMobileSummaryData summary(4, 3, 2, 0);
  summary.SetFlag(1);
  summary.SetValue1(640);
  summary.SetValue2(480);
  summary.SetValue3(640 * 15);
  summary.SetValue4(480 * 15);
  summary.SetDataLength(3);
  summary.SetData("abc");
  page->HandleSdempPageRecvCompleteBgpic(CAntBgpicPathInfo{4, 8, 3, 2, 1, 0}, summary);
  // The page width comes from the third value, 640 * 15 = 9600, while the picture height is the
  // plain 480.
  EXPECT_EQ(page->GetWidth(), 9600);
  EXPECT_EQ(page->GetPicHeight(), 480);
  ASSERT_NE(page->GetBgPicPathByStep(1), nullptr);
  // The name is made of module, doc, page and step.
  EXPECT_EQ(std::filesystem::path(page->GetBgPicPathByStep(1)).filename(), "4_3_2_1.jpg");

  // A zero width, a huge height and a huge width are each refused with 1, and the page keeps the
  // size of the earlier picture.
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 480}, {640, 0x7FFFFFFF}, {0xFFFFFFFF, 1}}) {
    CTBPduMobileSummaryData hostile(4, 3, 2, 0);
    hostile.SetValue1(width);
    hostile.SetValue2(height);
    hostile.SetValue3(9600);
    hostile.SetValue4(7200);
    EXPECT_EQ(page->HandleSdempPageRecvCompleteBgpic(CAntBgpicPathInfo{4, 8, 3, 2, 2, 0}, hostile), 1);
    EXPECT_EQ(page->GetPicWidth(), 640);
  }
  // Step 2 was not filed by the refused pictures, so only step 1 counts.
  EXPECT_EQ(page->GetBgPicCount(), 1);

  CAntPage& board = RemotePage();
  CAntBgpicPathInfo whiteboard{2, 8, 1, 5, 3, 0};
  // The announcement rewrites the step in the caller's info: a whiteboard has its background at
  // step 0, whatever the path says.
  module.FindDoc(1)->BgPicAnnounced(whiteboard);
  EXPECT_EQ(whiteboard.nStepId, 0);
  board.HandleSdempPageRecvCompleteBgpic(CAntBgpicPathInfo{2, 8, 1, 5, 3, 0}, summary);
  ASSERT_NE(board.GetBgPicPathByStep(0), nullptr);
  // The file name still carries the step 3 from the path, although the picture is found at step 0.
  // Asking for step -1 returns it as well.
  EXPECT_EQ(std::filesystem::path(board.GetBgPicPathByStep(-1)).filename(), "2_1_5_3.jpg");
  // The whiteboard keeps its own width of 1920 * 15 and does not take the 9600 from the summary.
  EXPECT_EQ(board.GetWidth(), 28800);
}

TEST_F(CAntPageTest, DocumentsAndPagesAreMadeOnceAndWrittenWhenLocal) {
  // The second call returns the same document and raises no second event.
  EXPECT_EQ(module.CreateDoc(1, false), module.CreateDoc(1, false));
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "doc+ 2/1"), 1);
  CAntDoc* doc = module.FindDoc(1);
  CAntPage* first = doc->CreatePage(5, false);
  const size_t written = tree.updates.size();
  EXPECT_EQ(doc->CreatePage(5, false), first);
  // Asking for an existing page locally returns the same page but still writes to the tree.
  EXPECT_GT(tree.updates.size(), written);
  // When the tree refuses the write, CreatePage returns null and keeps no page, so deleting page 6
  // finds nothing. Page 5 can still be deleted while the tree goes on refusing.
  tree.modifyResult = 3;
  EXPECT_EQ(doc->CreatePage(6, false), nullptr);
  EXPECT_EQ(doc->DeletePage(6), 1);
  EXPECT_EQ(doc->DeletePage(5), 0);
  EXPECT_EQ(module.DeleteDoc(1), 0);
  EXPECT_EQ(module.DeleteDoc(1), 1);

  CAntModule docs{4, &sink, &network, &business};
  tree.modifyResult = 0;
  tree.updates.clear();
  // A local page of module 4 must not write the last page id, which fits SendLastPageId refusing
  // that module.
  docs.CreateDoc(3, true)->CreatePage(1, false);
  for (const auto& update : tree.updates) EXPECT_NE(update.path, "/Ant/WB/PageId");
}

}  // namespace
