#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBaseAck.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/tests/AntUpdateDelivery.h"
#include "ZAVudeRIV/src/conf/tests/MalformedRecords.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

struct TestRoster : IAntRoster {
  bool IsPresenter(uint16_t aUid) override { return aUid == presenter; }
  bool MayAnnotate(uint16_t aUid) override { return annotators.count(aUid) != 0; }
  uint16_t GatewayUid() override { return gateway; }
  uint16_t presenter = 1;
  std::set<uint16_t> annotators{1, 2};
  uint16_t gateway = 0;
};

// One participant's engine over a recording tree; what it writes can be delivered to the others
// as the data exchange would, named with its writer.
struct Participant {
  Participant(uint16_t aUid, TestRoster& aRoster) : uid(aUid) {
    engine = MakeRecordedAntEngine(aUid, tree);
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&aRoster);
    engine->SetPresenter(aRoster.presenter);
    engine->SetAntPermission(aRoster.MayAnnotate(aUid));
    folder = std::filesystem::temp_directory_path() / ("ant-participant-" + std::to_string(aUid));
    std::filesystem::create_directories(folder);
    engine->SetLocalTempDirPath(folder.c_str());
  }
  ~Participant() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }

  // Delivers everything written since the last call to the others, as written by aWriter; data
  // pulled on request arrives as its announcement and then complete.
  // aHow: SDEMP_UPDATE_STANDING delivers it as the tree a joining client finds.
  void DeliverTo(std::vector<Participant*> aOthers, uint16_t aWriter = 0, uint32_t aHow = SDEMP_UPDATE_LIVE) {
    std::vector<CTBAntBusiness*> engines;
    for (Participant* other : aOthers) engines.push_back(other->engine.get());
    for (size_t i = delivered; i < tree->updates.size(); ++i) {
      DeliverAntUpdateCompleted(tree->updates[i], aWriter != 0 ? aWriter : uid, engines, aHow);
    }
    delivered = tree->updates.size();
  }

  uint16_t uid;
  std::filesystem::path folder;
  RecordingAntDataTree* tree;
  RecordingAntSink sink;
  CConfCfg cfg;
  std::unique_ptr<CTBAntBusiness> engine;
  size_t delivered = 0;
};

CAntObjPdu PenStroke(int32_t aPoints) {
  CAntObjPdu pen(CAntObjPdu::kPen);
  CAntObjPdu::PointList points;
  for (int32_t i = 0; i < aPoints; ++i) points.push_back({i * 100, i * 50, 0});
  pen.SetPoints(points);
  return pen;
}

// The updates a participant wrote since aFrom, as "action path" lines (1 create, 2 delete, 3 modify).
std::vector<std::string> Written(const Participant& aWho, size_t aFrom = 0) {
  std::vector<std::string> lines;
  for (size_t i = aFrom; i < aWho.tree->updates.size(); ++i) {
    lines.push_back(std::to_string(aWho.tree->updates[i].action) + " " + aWho.tree->updates[i].path);
  }
  return lines;
}

bool Has(const std::vector<std::string>& aLines, const std::string& aLine) {
  return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
}

class CTBAntBusinessTest : public ::testing::Test {
 protected:
  TestRoster roster;
  Participant presenter{1, roster};
  Participant annotator{2, roster};
  Participant viewer{3, roster};

  void ShowFirstWhiteboardPage() {
    ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
    presenter.DeliverTo({&annotator, &viewer});
    for (Participant* each : {&annotator, &viewer}) each->engine->SetMySyncInfo(presenter.engine->GetMySyncInfo());
  }
};

TEST_F(CTBAntBusinessTest, PresenterMakesPagesAndEveryoneSeesTheStrokes) {
  EXPECT_EQ(presenter.tree->registered,
            (std::vector<std::string>{"/AS", "/Ant", "/BGPIC", "/MeetingMgr/Info", "/GW/Req"}));
  ShowFirstWhiteboardPage();
  const TBSYNCINFO shown = presenter.engine->GetMySyncInfo();
  EXPECT_EQ(shown.nModuleType, 2);
  EXPECT_EQ(shown.nPageId, 1);
  EXPECT_EQ(shown.nValue4, 28800);
  EXPECT_EQ(viewer.engine->GetPageCount(2, 1), 1u);

  CAntObjPdu pen = PenStroke(4);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  EXPECT_EQ(pen.GetId(), 1);
  CAntObjPdu mark = PenStroke(2);
  ASSERT_EQ(annotator.engine->AddStroke(mark), CTBAntBusiness::kOk);
  presenter.DeliverTo({&annotator, &viewer});
  annotator.DeliverTo({&presenter, &viewer});
  EXPECT_EQ(viewer.engine->GetStrokeCount(2, 1, 1), 2u);
  EXPECT_EQ(presenter.engine->GetStrokeCount(2, 1, 1), 2u);
  EXPECT_NE(std::find(viewer.sink.events.begin(), viewer.sink.events.end(), "stroke+ 2/1/1 #1.1 points 4"),
            viewer.sink.events.end());

  // The stroke grows while it is drawn: only the new points travel, and all arrive.
  pen.SetPoints(PenStroke(9).GetPoints());
  ASSERT_EQ(presenter.engine->AppendStroke(pen), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  const CAntPage* page = viewer.engine->PageHandleByIndex(2, 1, 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(viewer.engine->StrokeInfoWithPageHandle(page, 0), nullptr);
  EXPECT_EQ(viewer.engine->StrokeInfoWithPageHandle(page, 0)->GetPoints().size(), 9u);
  TBANTLIB_PAGEINFO info;
  info.nWidth = -1;
  EXPECT_EQ(viewer.engine->GetPageInfo(2, 1, 5, &info), CTBAntBusiness::kOk);  // past the last page
  EXPECT_EQ(info.nWidth, -1);
  EXPECT_EQ(viewer.engine->GetPageInfo(2, 1, 0, &info), CTBAntBusiness::kOk);
  EXPECT_EQ(info.nWidth, 28800);
  EXPECT_EQ(viewer.engine->GetPageInfo(2, 9, 0, &info), CTBAntBusiness::kMissing);

  // Clearing reaches everyone as one clear screen, without per-stroke events.
  viewer.sink.events.clear();
  const size_t from = annotator.tree->updates.size();
  ASSERT_EQ(annotator.engine->ClearAllStroke(), CTBAntBusiness::kOk);
  annotator.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetStrokeCount(2, 1, 1), 0u);
  EXPECT_EQ(viewer.sink.events, std::vector<std::string>{"clear 2/1/1"});
  // Each stroke is taken off the tree, so that one who joins later finds the board empty.
  EXPECT_TRUE(Has(Written(annotator, from), "2 /Ant/WB/1/1/1/1"));
  EXPECT_TRUE(Has(Written(annotator, from), "2 /Ant/WB/1/1/2/1"));
}

// Taking the last whiteboard page away takes the whiteboard away for everyone; a page added
// then makes it anew.
TEST_F(CTBAntBusinessTest, TheLastWhiteboardPageGoneTakesTheWhiteboardAway) {
  ShowFirstWhiteboardPage();
  size_t from = presenter.tree->updates.size();
  ASSERT_EQ(presenter.engine->DelWhiteboardPage(1), CTBAntBusiness::kOk);
  EXPECT_TRUE(Has(Written(presenter, from), "2 /Ant/WB/Tab/1"));
  EXPECT_TRUE(Has(Written(presenter, from), "2 /Ant/WB/Create/1"));
  EXPECT_TRUE(Has(Written(presenter, from), "2 /w/wbcreate1"));
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetDocCount(), 0u);

  from = presenter.tree->updates.size();
  ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  EXPECT_TRUE(Has(Written(presenter, from), "1 /Ant/WB/Create/1"));
  EXPECT_TRUE(Has(Written(presenter, from), "1 /w/wbcreate1"));
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetPageCount(2, 1), 1u);
  EXPECT_NE(viewer.engine->PageHandleByPageId(2, 1, 2), nullptr);
}

// The page shown before stays known while nothing, or an application share, is shown, so that
// the client can go back to it; a page of a document kind becomes the one to go back to.
TEST_F(CTBAntBusinessTest, ThePageToGoBackToIsTheLastDocumentPageShown) {
  ShowFirstWhiteboardPage();
  TBSYNCINFO shown = presenter.engine->GetMySyncInfo();
  for (const int8_t module : {int8_t(11), int8_t(1)}) {
    TBSYNCINFO nothing = shown;
    nothing.nModuleType = module;
    viewer.engine->SetMySyncInfo(nothing);
    EXPECT_EQ(viewer.engine->GetPreSynchrInfo().nModuleType, module == 1 ? 1 : 2) << int(module);
    viewer.engine->SetMySyncInfo(shown);
  }
  for (const int8_t module : {int8_t(3), int8_t(4), int8_t(12)}) {
    TBSYNCINFO document = shown;
    document.nModuleType = module;
    viewer.engine->SetMySyncInfo(document);
    EXPECT_EQ(viewer.engine->GetPreSynchrInfo().nModuleType, module) << int(module);
  }
}

TEST_F(CTBAntBusinessTest, OnlyThoseWithTheRightChangeTheBoard) {
  ShowFirstWhiteboardPage();
  EXPECT_EQ(annotator.engine->AddWhiteboardPage(), CTBAntBusiness::kNeedPresenter);
  EXPECT_EQ(annotator.tree->updates.size(), 0u);
  CAntObjPdu pen = PenStroke(3);
  EXPECT_EQ(viewer.engine->AddStroke(pen), CTBAntBusiness::kNoPermission);

  // A viewer's client that writes anyway: its stroke, its page and a stroke it files under the
  // annotator's name are refused by everyone else, whatever the record says of itself.
  viewer.engine->SetAntPermission(1);
  ASSERT_EQ(viewer.engine->AddStroke(pen), CTBAntBusiness::kOk);
  viewer.DeliverTo({&presenter, &annotator});
  EXPECT_EQ(presenter.engine->GetStrokeCount(2, 1, 1), 0u);

  viewer.engine->SetPresenter(3);
  ASSERT_EQ(viewer.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  viewer.DeliverTo({&presenter, &annotator});
  EXPECT_EQ(presenter.engine->GetPageCount(2, 1), 1u);

  ASSERT_EQ(annotator.engine->AddStroke(pen), CTBAntBusiness::kOk);
  annotator.DeliverTo({&presenter}, 3);  // written by the viewer in the annotator's name
  EXPECT_EQ(presenter.engine->GetStrokeCount(2, 1, 1), 0u);
  annotator.delivered = 0;
  annotator.DeliverTo({&presenter});
  EXPECT_EQ(presenter.engine->GetStrokeCount(2, 1, 1), 1u);

  // Without a roster nothing received is applied.
  Participant late{4, roster};
  late.engine->SetRoster(nullptr);
  presenter.delivered = 0;
  presenter.DeliverTo({&late});
  EXPECT_EQ(late.engine->GetDocCount(), 0u);
}

// What a joining client finds standing on the tree passes the rules a live record passes, judged by
// the roles of the meeting it joins: the presenter hands the role on and keeps no right, and its
// page and stroke are not taken, while the stroke of one who may still annotate is, unless it
// stands under another writer's name.
TEST_F(CTBAntBusinessTest, WhatStandsOnTheTreeWhenAClientJoinsPassesTheSameRules) {
  ShowFirstWhiteboardPage();
  CAntObjPdu pen = PenStroke(3);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  ASSERT_EQ(annotator.engine->AddStroke(pen), CTBAntBusiness::kOk);
  roster.presenter = 2;
  roster.annotators = {2};

  Participant joiner{5, roster};
  presenter.delivered = 0;
  presenter.DeliverTo({&joiner}, 0, SDEMP_UPDATE_STANDING);
  EXPECT_EQ(joiner.engine->GetPageCount(2, 1), 0u);
  EXPECT_EQ(joiner.engine->GetStrokeCount(2, 1, 1), 0u);
  annotator.delivered = 0;
  annotator.DeliverTo({&joiner}, 3, SDEMP_UPDATE_STANDING);
  EXPECT_EQ(joiner.engine->GetStrokeCount(2, 1, 1), 0u);
  annotator.delivered = 0;
  annotator.DeliverTo({&joiner}, 0, SDEMP_UPDATE_STANDING);
  EXPECT_EQ(joiner.engine->GetStrokeCount(2, 1, 1), 1u);

  // Made live, the former presenter's stroke fares no better.
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  presenter.DeliverTo({&joiner});
  EXPECT_EQ(joiner.engine->GetStrokeCount(2, 1, 1), 1u);
}

TEST_F(CTBAntBusinessTest, PagesComeAndGoAndTheShownPageMoves) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetPageCount(2, 1), 3u);
  EXPECT_EQ(presenter.engine->GetMySyncInfo().nPageId, 3);
  int index = -2;
  EXPECT_EQ(presenter.engine->PageNext(0, &index), CTBAntBusiness::kMissing);
  EXPECT_EQ(index, -2) << "the last page shown, the index stays";
  EXPECT_EQ(presenter.engine->PageNext(1, &index), CTBAntBusiness::kOk);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(presenter.engine->GetMySyncInfo().nPageId, 1);
  EXPECT_EQ(presenter.engine->PagePrevious(0, &index), CTBAntBusiness::kMissing);
  EXPECT_EQ(index, -1);

  ASSERT_EQ(presenter.engine->DelWhiteboardPage(1), CTBAntBusiness::kOk);
  EXPECT_EQ(presenter.engine->GetMySyncInfo().nPageId, 2);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetPageCount(2, 1), 2u);

  presenter.sink.events.clear();
  ASSERT_EQ(presenter.engine->DelAllWhiteboard(), CTBAntBusiness::kOk);
  EXPECT_EQ(presenter.engine->GetDocCount(), 0u);
  EXPECT_NE(std::find(presenter.sink.events.begin(), presenter.sink.events.end(), "doc- 2/1"), presenter.sink.events.end());
  EXPECT_EQ(presenter.engine->GetMySyncInfo().nModuleType, 11);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetDocCount(), 0u);
}

TEST_F(CTBAntBusinessTest, TheWhiteboardPageLimitHolds) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"mcWB\",\"value\":3}]"}])"), 0);
  ASSERT_EQ(presenter.cfg.GetWhiteboardPageLimit(), 3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  EXPECT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kPageLimit);
}

// A viewer who follows the presenter and looks at another page is brought back to the meeting's
// page by the presenter's stroke there; an annotator's stroke, or a viewer who does not follow,
// leaves the viewer where it looks.
TEST_F(CTBAntBusinessTest, FollowingThePresenterMovesTheShownPage) {
  for (int i = 0; i < 2; ++i) ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer, &annotator});
  const TBSYNCINFO meeting = presenter.engine->GetMySyncInfo();
  annotator.engine->SetMySyncInfo(meeting);
  viewer.engine->SetSynchrStatus(1);
  viewer.engine->ShowPage(2, 1, 1);
  viewer.sink.meeting = meeting;
  viewer.sink.requested.clear();

  CAntObjPdu mark = PenStroke(2);
  ASSERT_EQ(annotator.engine->AddStroke(mark), CTBAntBusiness::kOk);
  annotator.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetStrokeCount(2, 1, 2), 1u);
  EXPECT_EQ(viewer.engine->GetMySyncInfo().nPageId, 1);
  EXPECT_TRUE(viewer.sink.requested.empty());

  viewer.engine->SetSynchrStatus(0);
  CAntObjPdu pen = PenStroke(2);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetMySyncInfo().nPageId, 1);

  viewer.engine->SetSynchrStatus(1);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetMySyncInfo().nPageId, 2);
  ASSERT_FALSE(viewer.sink.requested.empty());
  EXPECT_EQ(viewer.sink.requested.back().nValue1, 0xffff);

  // On the meeting's page but looking lower down, the viewer is given the presenter's view.
  TBSYNCINFO lower = meeting;
  lower.nValue3 = 4500;
  viewer.engine->SetMySyncInfo(lower);
  viewer.sink.requested.clear();
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  ASSERT_EQ(viewer.sink.requested.size(), 1u);
  EXPECT_EQ(viewer.sink.requested.back().nValue1, 9);
  EXPECT_EQ(viewer.engine->GetMySyncInfo().nValue3, meeting.nValue3);
}

// A gradient picture made by cjpeg.
std::string MakeJpeg(const std::filesystem::path& aFolder, int aWidth, int aHeight) {
  const auto pgm = aFolder / "picture.pgm";
  const auto jpeg = aFolder / "picture.jpg";
  std::ofstream out(pgm, std::ios::binary);
  out << "P5\n" << aWidth << " " << aHeight << "\n255\n";
  for (int y = 0; y < aHeight; ++y) {
    for (int x = 0; x < aWidth; ++x) out.put(static_cast<char>((x + y) % 256));
  }
  out.close();
  const std::string command = "cjpeg -quality 80 '" + pgm.string() + "' > '" + jpeg.string() + "'";
  return std::system(command.c_str()) == 0 ? jpeg.string() : std::string();
}

std::string FileBytes(const std::string& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(CTBAntBusinessTest, ASharedPictureReachesEveryoneAsAOnePageDocument) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":1}]"}])"), 0);
  ASSERT_EQ(presenter.cfg.GetDocShareLimit(), 1);
  const std::string jpeg = MakeJpeg(presenter.folder, 80, 60);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  const TBSYNCINFO shown = presenter.engine->GetMySyncInfo();
  EXPECT_EQ(shown.nModuleType, 4);
  EXPECT_EQ(uint32_t(shown.nDocId), 0x10001u);
  EXPECT_EQ(shown.nValue4, 1200);
  EXPECT_EQ(shown.nValue5, 900);
  EXPECT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kShareLimit);
  EXPECT_EQ(presenter.engine->IsSuperSharingDocsAmount(), CTBAntBusiness::kShareLimit);

  EXPECT_TRUE(Has(Written(presenter), "1 /Ant/DS/Create/65537")) << "the document is there to annotate";
  EXPECT_TRUE(Has(Written(presenter), "1 /Ant/DS/Create/65537/1")) << "and its page";
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetDocCount(), 1u);
  EXPECT_EQ(viewer.engine->GetPageCount(4, 0x10001), 1u);
  const CAntPage* page = viewer.engine->PageHandleByPageId(4, 0x10001, 1);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetBgPicPathByStep(0), nullptr);
  const std::string received = page->GetBgPicPathByStep(0);
  EXPECT_EQ(std::filesystem::path(received).parent_path(), viewer.folder);
  EXPECT_EQ(FileBytes(received), FileBytes(jpeg));
  EXPECT_EQ(page->GetPicWidth(), 80);
  EXPECT_EQ(viewer.engine->GetMySyncInfo().nModuleType, 4);  // nothing was shown, so the picture is

  EXPECT_EQ(viewer.engine->DelDocShare(0x10001), CTBAntBusiness::kNeedPresenter);
  ASSERT_EQ(presenter.engine->DelDocShare(0x10001), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(viewer.engine->GetDocCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(received)) << "the document's picture goes with it";
  EXPECT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
}

// Every record the presenter writes for a whiteboard page with a stroke and for a shared picture,
// delivered to the viewer in every malformed form (cut short, oversized, with a length that lies):
// none is read past its end, a document's record that names another document is not kept, and the
// viewer's board then takes a page written whole and lets the document go with its sharer.
TEST_F(CTBAntBusinessTest, MalformedRecordsOfTheBoardAndTheDocumentsAreReadWithinThem) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])"), 0);
  ShowFirstWhiteboardPage();
  CAntObjPdu pen = PenStroke(4);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  const std::string jpeg = MakeJpeg(presenter.folder, 80, 60);
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  const std::vector<RecordingAntDataTree::Update> written = presenter.tree->updates;
  for (const RecordingAntDataTree::Update& update : written) {
    if (update.data.empty()) continue;
    SCOPED_TRACE(update.path);
    for (const malformed_records::Form& form : malformed_records::FormsOf(update.data)) {
      SCOPED_TRACE(form.name);
      RecordingAntDataTree::Update malformed = update;
      malformed.data = form.bytes;
      DeliverAntUpdateCompleted(malformed, presenter.uid, {viewer.engine.get()});
    }
  }
  presenter.DeliverTo({&viewer});
  const size_t pages = viewer.engine->GetPageCount(2, 1);
  ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(pages + 1, viewer.engine->GetPageCount(2, 1));
  // The picture's document is known by its own id alone, and goes when its sharer takes it away.
  EXPECT_EQ(nullptr, viewer.engine->FindDSInfo(0));
  ASSERT_NE(nullptr, viewer.engine->FindDSInfo(0x10001));
  ASSERT_EQ(presenter.engine->DelDocShare(0x10001), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  EXPECT_EQ(nullptr, viewer.engine->FindDSInfo(0x10001));
  EXPECT_EQ(1u, viewer.engine->GetDocCount()) << "the whiteboard";
}

// The update a participant wrote last at the path.
RecordingAntDataTree::Update LastWrittenAt(const Participant& aWho, const std::string& aPath) {
  for (auto update = aWho.tree->updates.rbegin(); update != aWho.tree->updates.rend(); ++update)
    if (update->path == aPath) return *update;
  ADD_FAILURE() << "nothing written at " << aPath;
  return {};
}

std::string DocumentInfo(uint32_t aDocId, const char* aName) {
  CDSInfo info;
  info.SetDocId(static_cast<int32_t>(aDocId));
  info.SetPageCount(1);
  info.SetNameLength(static_cast<int32_t>(std::string(aName).size()));
  info.SetName(aName);
  return CTBMemArchive::BytesOf(info);
}

std::string Word(uint32_t aValue) { return std::string(reinterpret_cast<const char*>(&aValue), sizeof aValue); }

// For every family the engine reads: a write from one without the right changes nothing the viewer
// sees, and the rightful writer's does. The rows run in order, on the presenter's shared picture.
TEST_F(CTBAntBusinessTest, OnlyTheRightfulWriterChangesTheBoardAndTheDocuments) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])"), 0);
  ShowFirstWhiteboardPage();
  const std::string jpeg = MakeJpeg(presenter.folder, 80, 60);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  constexpr uint32_t kDoc = 0x10001;
  presenter.DeliverTo({&viewer});
  ASSERT_EQ(viewer.engine->GetPageCount(4, kDoc), 1u);
  CAntObjPdu pen = PenStroke(3);
  ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
  const RecordingAntDataTree::Update stroke = presenter.tree->updates.back();
  presenter.delivered = presenter.tree->updates.size();
  RecordingAntDataTree::Update otherPicture = LastWrittenAt(presenter, "/BGPIC/DS/65537/100");
  otherPicture.action = CAntNetwork::kDataComplete;
  otherPicture.data.back() ^= 0x5A;
  roster.gateway = 40;
  constexpr uint32_t kConverted = 0x20003;  // the annotator's document, converted by the gateway

  const auto state = [&] {
    TBANTLIB_DOCINFO info;
    const std::string name = viewer.engine->GetDocInfoById(4, kDoc, &info) == 0 ? info.name : "(none)";
    const CAntPage* page = viewer.engine->PageHandleByPageId(4, kDoc, 1);
    const char* picture = page ? page->GetBgPicPathByStep(0) : nullptr;
    return std::to_string(viewer.engine->GetDocCount()) + " " + std::to_string(viewer.engine->GetPageCount(2, 1)) +
           " " + std::to_string(viewer.engine->GetPageCount(4, kDoc)) + " " +
           std::to_string(viewer.engine->GetStrokeCount(4, kDoc, 1)) + " " + name + " " +
           (picture ? FileBytes(picture) : std::string("(no picture)"));
  };
  struct Row {
    const char* name;
    RecordingAntDataTree::Update update;
    uint16_t rogue;
    uint16_t rightful;
    bool shows = true;
  };
  using Net = CAntNetwork;
  const std::vector<Row> rows = {
      {"a stroke in another's name", stroke, 2, 1},
      {"a whiteboard page from an annotator", {Net::kResource, Net::kCreate, 0, "/Ant/WB/Create/1/7", 0, Net::kAllBits, ""},
       2, 1},
      {"the last page id from an annotator", {Net::kResource, Net::kModify, 0, "/Ant/WB/PageId", 0, Net::kAllBits, Word(40)},
       2, 1, false},
      {"a page added to another's document", {Net::kPulledData, Net::kCreate, 2, "/BGPIC/DS/65537/200", 0, 0, ""}, 2, 1},
      {"another's slide replaced", otherPicture, 2, 1},
      {"another's document renamed",
       {Net::kResource, Net::kModify, 0, "/MeetingMgr/Info/DS/65537", 0, 0, DocumentInfo(kDoc, "renamed")}, 2, 1},
      {"a converted document announced by the presenter",
       {Net::kResource, Net::kCreate, 0, "/MeetingMgr/Info/DS/131075", 0, 0, DocumentInfo(kConverted, "deck")}, 1, 40},
      {"a document removed by an annotator", {Net::kResource, Net::kDelete, 0, "/MeetingMgr/Info/DS/65537", 0, 0, ""}, 2,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = state();
    const size_t refused = Count(LogText(), "refused a change without the right, path=" + row.update.path + ",");
    DeliverAntUpdate(row.update, row.rogue, {viewer.engine.get()});
    EXPECT_EQ(before, state());
    EXPECT_EQ(refused + 1, Count(LogText(), "refused a change without the right, path=" + row.update.path + ","));
    DeliverAntUpdate(row.update, row.rightful, {viewer.engine.get()});
    EXPECT_EQ(refused + 1, Count(LogText(), "refused a change without the right, path=" + row.update.path + ","));
    if (row.shows) {
      EXPECT_NE(before, state());
    }
  }
}

// The meeting's share index, even one at the end of its 16 bits, never makes the next share reuse
// the id of a document still open; and one who may not share does not move it.
TEST_F(CTBAntBusinessTest, ASharedDocumentNeverTakesTheIdOfOneStillOpen) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])"), 0);
  const std::string jpeg = MakeJpeg(presenter.folder, 80, 60);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  ASSERT_EQ(uint32_t(presenter.engine->GetMySyncInfo().nDocId), 0x10001u);
  const RecordingAntDataTree::Update index{CAntNetwork::kResource, CAntNetwork::kModify, 0, "/MeetingMgr/Info/DS/DocId",
                                           0, CAntNetwork::kAllBits, Word(0x7000)};
  DeliverAntUpdate(index, 3, {presenter.engine.get()});
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  EXPECT_EQ(uint32_t(presenter.engine->GetMySyncInfo().nDocId), 0x10002u);

  RecordingAntDataTree::Update wrapping = index;
  wrapping.data = Word(0x10000);
  DeliverAntUpdate(wrapping, 2, {presenter.engine.get()});
  ASSERT_EQ(presenter.engine->SharePicture(jpeg.c_str(), 80, 60), CTBAntBusiness::kOk);
  EXPECT_EQ(uint32_t(presenter.engine->GetMySyncInfo().nDocId), 0x10003u);
}

// The whiteboard picture participant aOwner writes as its number aNumber, naming it aName.
RecordingAntDataTree::Update PictureData(uint16_t aOwner, int32_t aNumber, int16_t aRecordOwner, const std::string& aName,
                                         const std::string& aBytes) {
  CTBPduAnnotationImageAdd picture;
  picture.SetDocId(1);
  picture.SetPageId(1);
  picture.SetOwner(aRecordOwner);
  picture.SetPictureNumber(aNumber);
  picture.SetName(aName);
  picture.SetDataLength(static_cast<int32_t>(aBytes.size()));
  picture.SetData(aBytes.data());
  const std::string record = CTBMemArchive::BytesOf(picture);
  const std::string path = "/Ant/WB/1/1/" + std::to_string(aOwner) + "/imag/" + std::to_string(aNumber) + "/data";
  return {CAntNetwork::kPulledData, CAntNetwork::kCreate, 0, path, uint32_t(record.size()), 0, record};
}

// The whiteboard pictures a participant holds on the first page, key to the bytes of its file.
std::map<std::string, std::string> PicturesOnFirstPage(const Participant& aWho) {
  std::map<std::string, std::string> pictures;
  const CAntPage* page = aWho.engine->PageHandleByPageId(2, 1, 1);
  for (int i = 0; page != nullptr && i < page->GetWbPicCount(); ++i) {
    const TBANTLIB_WBBGPICINFO* picture = page->GetWbPic(uint32_t(i));
    pictures[picture->key] = std::filesystem::exists(picture->filePath) ? FileBytes(picture->filePath) : "(no file)";
  }
  return pictures;
}

// A participant places pictures only under its own name: one that names its picture, or fills
// its record, as another's neither replaces nor takes away the other's picture on any board.
TEST_F(CTBAntBusinessTest, AParticipantsPictureIsItsOwnOnEveryBoard) {
  ShowFirstWhiteboardPage();
  const auto file = presenter.folder / "mine.jpg";
  std::ofstream(file, std::ios::binary) << "AAAA";
  ASSERT_EQ(presenter.engine->InsertImage(file.c_str(), 10, 20, 30, 40), CTBAntBusiness::kOk);
  presenter.DeliverTo({&viewer});
  const std::map<std::string, std::string> presenters{{"1-1", "AAAA"}};
  ASSERT_EQ(PicturesOnFirstPage(viewer), presenters);

  // The annotator's own picture 1, its record named as the presenter's.
  DeliverAntUpdateCompleted(PictureData(2, 1, 2, "1-00001", "BBBB"), 2, {viewer.engine.get()});
  EXPECT_EQ(PicturesOnFirstPage(viewer), (std::map<std::string, std::string>{{"1-1", "AAAA"}, {"2-1", "BBBB"}}));
  // It takes its picture away: the presenter's stays, file and all.
  DeliverAntUpdate({CAntNetwork::kPulledData, CAntNetwork::kDelete, 0, "/Ant/WB/1/1/2/imag/1/data", 0, 0, ""}, 2,
                   {viewer.engine.get()});
  EXPECT_EQ(PicturesOnFirstPage(viewer), presenters);
  // A record under its own path that says it is the presenter's is refused.
  DeliverAntUpdateCompleted(PictureData(2, 1, 1, "1-00001", "CCCC"), 2, {viewer.engine.get()});
  EXPECT_EQ(PicturesOnFirstPage(viewer), presenters);
}

// The engine removes the picture files it wrote, never the user's own file it placed.
TEST_F(CTBAntBusinessTest, APlacedPictureLeavesTheUsersFileWhereItWas) {
  ShowFirstWhiteboardPage();
  const auto album = std::filesystem::temp_directory_path() / "ant-album";
  std::filesystem::create_directories(album);
  const auto file = album / "holiday.jpg";
  std::ofstream(file, std::ios::binary) << "AAAA";
  ASSERT_EQ(presenter.engine->InsertImage(file.c_str(), 10, 20, 30, 40), CTBAntBusiness::kOk);
  EXPECT_EQ(PicturesOnFirstPage(presenter), (std::map<std::string, std::string>{{"1-1", "AAAA"}}));
  // What the board shows is the meeting's copy, named as every receiver names it.
  const std::filesystem::path shown = presenter.engine->PageHandleByPageId(2, 1, 1)->GetWbPic(0)->filePath;
  EXPECT_EQ(shown, presenter.folder / "2_1_1_1-00001");

  ASSERT_EQ(presenter.engine->DelAllWhiteboard(), CTBAntBusiness::kOk);
  EXPECT_EQ(FileBytes(file.string()), "AAAA");
  EXPECT_FALSE(std::filesystem::exists(shown));
  std::filesystem::remove_all(album);
}

TEST_F(CTBAntBusinessTest, DocumentsGoToTheGatewayAndOnlyTheGatewayAnswers) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])"), 0);
  const auto file = presenter.folder / "deck.pdf";
  std::ofstream(file, std::ios::binary) << std::string(20000, 'd');
  uint32_t docId = 0;
  EXPECT_EQ(presenter.engine->ShareDoc(file.c_str(), &docId), CDSServerConvert::kNoGateway);
  EXPECT_EQ(docId, 0x10001u);

  // The conference engine recognised the gateway.
  roster.gateway = 40;
  EXPECT_EQ(presenter.engine->GetGatewayUid(), 40);
  ASSERT_EQ(presenter.engine->ShareDoc(file.c_str(), &docId), CDSServerConvert::kStarted);
  EXPECT_EQ(docId, 0x10002u);
  EXPECT_EQ(presenter.tree->updates.back().path, "/GW/Req/41/65538");

  CDSServerConvertBaseAck ack(CDSServerConvertBase::kRequestAck, 40, docId, CDSServerConvertBaseAck::kResultInfo, 0);
  CTBMemArchive archive;
  ack.SerializeToArchive(archive);
  const sdemp_buffer message{static_cast<uint16_t>(archive.GetLength()), reinterpret_cast<const char*>(archive.GetBuffer())};
  CTBAntBusiness::OnResourceUpdate(presenter.engine.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 0, 7, const_cast<sdemp_buffer*>(&message));
  EXPECT_EQ(presenter.engine->GetServerConvert().GetState(), CDSServerConvert::kRequested);
  CTBAntBusiness::OnResourceUpdate(presenter.engine.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 0, 40, const_cast<sdemp_buffer*>(&message));
  EXPECT_EQ(presenter.engine->GetServerConvert().GetState(), CDSServerConvert::kDescribed);
  ASSERT_EQ(presenter.tree->sent.size(), 1u);
  EXPECT_EQ(presenter.tree->sent[0].path, "/GW/GW_GUID");
}

}  // namespace
