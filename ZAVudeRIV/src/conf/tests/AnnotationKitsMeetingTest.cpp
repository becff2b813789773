// Three participants' annotation kits over their engines, with the data tree between them
// played by hand: the presenter draws through the toolbar and the page view, the others follow
// the presenter's page and see every stroke, a late joiner sees the board as it stands, and the
// boards drawn to pictures match.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "ZAVudeRIV/src/conf/tests/AntUpdateDelivery.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImage.h"

using oskit::ui::CGPoint;
using oskit::ui::UIEvent;
using oskit::ui::UIImage;
using oskit::ui::UITouch;

namespace {

constexpr uint16_t kPresenter = 1;
constexpr uint32_t kAnnotateRight = 4;

struct MeetingRoster : IAntRoster {
  bool IsPresenter(uint16_t uid) override { return uid == kPresenter; }
  bool MayAnnotate(uint16_t) override { return true; }
};

// The conference engine as far as annotation asks it: rights, role and the meeting's shown page.
class MeetingConference : public CTBConfBusiness {
 public:
  uint32_t GetMyPermission() override { return kAnnotateRight; }
  bool IsMePresenter() override { return presenter; }
  int SetSyncInfo(const TBSYNCINFO* info) override {
    shown = *info;
    return 0;
  }
  int NotifySyncInfo(const TBSYNCINFO*) override { return 0; }
  const TBSYNCINFO* GetSyncInfo() override { return &shown; }

  bool presenter = false;
  TBSYNCINFO shown;
};

// One participant: engine, conference context, the engine's receiver and the annotation module
// kit with its view in a screen of 1024 x 768 and the toolbar's buttons.
struct KitClient {
  KitClient(uint16_t aUid, MeetingRoster& roster) : uid(aUid) {
    std::filesystem::create_directories(folder);
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&roster);
    engine->SetPresenter(kPresenter);
    engine->SetAntPermission(1);
    engine->SetLocalTempDirPath(folder.c_str());
    conference.presenter = uid == kPresenter;
    sink.setAntSink(kit);
    kit->initModule();
    screen->setFrame({{0, 0}, {1024, 768}});
    kit->wbUIModuleKit().setWhiteBoardViewParentView(screen);
    kit->annotationView()->layoutSubviews();
    buttons = kit->antToolbarUIModuleKit()->createItems(0);
    kit->setAntPermisson(true);
  }
  ~KitClient() {
    kit.reset();
    engine.reset();
    std::filesystem::remove_all(folder);
  }

  // Hands everything written since the last call to the others as the data exchange would;
  // pulled data arrives as its announcement and then complete.
  void DeliverTo(const std::vector<KitClient*>& others) {
    std::vector<CTBAntBusiness*> engines;
    for (KitClient* other : others) engines.push_back(other->engine.get());
    for (; delivered < tree->updates.size(); ++delivered) {
      DeliverAntUpdateCompleted(tree->updates[delivered], uid, engines);
    }
  }

  // The meeting's shown page changed: the engine takes it, then the kit, as the SDK core does.
  void Follow(const TBSYNCINFO& meeting) {
    engine->SetMySyncInfo(meeting);
    const TBSYNCINFO now = engine->GetMySyncInfo();
    kit->TbAntSink_OnSyncInfoChanged_OldSyncInfo(now, shown);
    shown = now;
    kit->annotationView()->layoutIfNeeded();
    kit->annotationView()->shareDataBoardView()->layoutIfNeeded();
  }

  TBShareDataView& page() const { return *kit->annotationView()->shareDataBoardView()->currentView(); }
  void Tap(long tag) const {
    buttons.at(static_cast<size_t>(tag - 1))->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  }
  // A finger along page points (touches carry window points).
  void Swipe(std::initializer_list<CGPoint> points) {
    std::vector<CGPoint> window;
    for (CGPoint point : points) window.push_back(page().convertPoint_toView(point, nullptr));
    std::vector<UITouch> touch{UITouch(window.front(), window.front())};
    page().touchesBegan_withEvent(touch, UIEvent{touch});
    for (size_t i = 1; i < window.size(); ++i) {
      touch = {UITouch(window[i], window[i - 1])};
      page().touchesMoved_withEvent(touch, UIEvent{touch});
    }
    page().touchesEnded_withEvent(touch, UIEvent{touch});
  }
  std::shared_ptr<UIImage> Picture(const std::string& name) const {
    auto bitmap = oskit::ui::CGContext::createBitmap({1024, 768}, 1, true);
    kit->annotationView()->renderInContext(*bitmap);
    const auto png = oskit::ui::UIImagePNGRepresentation(*bitmap->makeImage());
    const auto path = std::filesystem::temp_directory_path() / (name + ".png");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return UIImage::imageWithContentsOfFile(path.string());
  }

  uint16_t uid;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kit-client-" + std::to_string(uid));
  RecordingAntDataTree* tree = nullptr;
  CConfCfg cfg;
  std::unique_ptr<CTBAntBusiness> engine = MakeRecordedAntEngine(uid, tree);
  MeetingConference conference;
  ConferenceContext context{&conference, engine.get()};
  CTbConfBusinessSink sink{&conference};
  std::shared_ptr<TBUIAntModuleKitImpl> kit = TBUIAntModuleKitImpl::initWithConfModule(&context);
  std::shared_ptr<oskit::ui::UIView> screen = std::make_shared<oskit::ui::UIView>();
  std::vector<std::shared_ptr<oskit::ui::UIButton>> buttons;
  size_t delivered = 0;
  // The page the kit was last told of.
  TBSYNCINFO shown;
};

// How far two pictures of a board differ: the share of pixels whose colours differ by more than
// edge smoothing does.
double Differing(const UIImage& a, const UIImage& b) {
  int differing = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      const auto p = a.colorAtPixel(x, y), q = b.colorAtPixel(x, y);
      if (std::abs(p.red() - q.red()) > 0.25 || std::abs(p.green() - q.green()) > 0.25 ||
          std::abs(p.blue() - q.blue()) > 0.25)
        ++differing;
    }
  }
  return double(differing) / (a.pixelWidth() * a.pixelHeight());
}

class AnnotationKitsMeetingTest : public ::testing::Test {
 protected:
  void Share() {
    presenter.DeliverTo({&annotator, &viewer});
    for (KitClient* each : {&presenter, &annotator, &viewer}) each->Follow(presenter.conference.shown);
  }
  int Painted(const KitClient& who) const {
    return antdrawing::PaintedPixels(
        *static_cast<AnnotationDelegateImpl*>(who.page().annotationDelegate())->annotationContext()->makeImage());
  }

  oskit::VirtualClockScope clock;
  MeetingRoster roster;
  KitClient presenter{kPresenter, roster};
  KitClient annotator{2, roster};
  KitClient viewer{3, roster};
};

TEST_F(AnnotationKitsMeetingTest, EveryStrokeOfThePresenterReachesTheOthersAndTheBoardsMatch) {
  ASSERT_EQ(presenter.kit->addNewWhiteBoardPage(), 0);
  ASSERT_EQ(presenter.kit->addNewWhiteBoardPage(), 0);
  Share();
  ASSERT_EQ(viewer.engine->GetMySyncInfo().nPageId, 2) << "everybody shows the presenter's page";

  presenter.Tap(1);  // pen
  presenter.Swipe({{200, 200}, {600, 220}, {900, 400}});
  presenter.kit->AntToolbarClick_PenSetColor_Width(oskit::ui::UIColor::greenColor(), 6);
  presenter.Swipe({{300, 700}, {1200, 650}});
  auto& drawing = *presenter.page().annotationDelegate();
  drawing.setParamOfType_color_width(CAntObjPdu::kHighlighter, 0x3200FFFF, 20);
  presenter.Swipe({{200, 900}, {1500, 900}});
  CAntObjPduText text;
  text.SetColor(0x0000FF);
  text.SetPoints({CPointTrack{1000 * 15, 300 * 15, 0}});
  text.SetTextRect({0, 0, 400, 100});
  text.SetTextValue(48);
  text.SetContent("agenda");
  drawing.outputBlock()(0, &text);
  presenter.Tap(4);  // arrow
  presenter.Swipe({{1600, 300}, {1700, 500}});
  presenter.Tap(2);  // eraser
  presenter.Swipe({{400, 150}, {400, 300}});
  Share();

  const size_t strokes =
      presenter.context.strokeCountWithPageHandle(presenter.context.pageHandleByPageIdWithModule_DocId_PageId(2, 1, 2));
  ASSERT_GE(strokes, 5u);
  for (KitClient* other : {&annotator, &viewer}) {
    EXPECT_EQ(
        other->context.strokeCountWithPageHandle(other->context.pageHandleByPageIdWithModule_DocId_PageId(2, 1, 2)),
        strokes);
    EXPECT_GT(Painted(*other), 1000);
  }
  const auto drawn = presenter.Picture("presenter-board");
  ASSERT_TRUE(drawn);
  EXPECT_LT(Differing(*drawn, *annotator.Picture("annotator-board")), 0.002);
  EXPECT_LT(Differing(*drawn, *viewer.Picture("viewer-board")), 0.002);

  // A participant who joins now is handed the whole tree and sees the same board.
  KitClient late{4, roster};
  presenter.delivered = 0;
  presenter.DeliverTo({&late});
  late.Follow(presenter.conference.shown);
  EXPECT_LT(Differing(*drawn, *late.Picture("late-board")), 0.002);

  // Clearing through the toolbar empties every board; deleting the page moves everybody on.
  presenter.Tap(5);
  Share();
  for (KitClient* each : {&presenter, &annotator, &viewer}) EXPECT_EQ(Painted(*each), 0) << each->uid;
  ASSERT_EQ(presenter.engine->DelWhiteboardPage(2), 0);
  Share();
  for (KitClient* each : {&annotator, &viewer}) {
    EXPECT_EQ(each->engine->GetPageCount(2, 1), 1u);
    EXPECT_EQ(each->engine->GetMySyncInfo().nPageId, 1);
  }
}

TEST_F(AnnotationKitsMeetingTest, ASharedPictureIsShownUnderTheStrokesOnEveryBoard) {
  ASSERT_EQ(presenter.cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":1}]"}])"), 0);
  const auto jpeg = oskit::ui::UIImageJPEGRepresentation(
      *UIImage::imageWithColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(0, 0.5, 1, 1), {800, 600}), 0.9);
  const auto path = presenter.folder / "photo.jpg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  ASSERT_EQ(presenter.kit->dsUIModuleKit().sharePicture_Width_Height(path.string(), 800, 600), 0);
  EXPECT_EQ(presenter.kit->isSuperMaxDocumentAmount(), CTBAntBusiness::kShareLimit) << "one document is the limit";
  Share();
  ASSERT_EQ(viewer.engine->GetMySyncInfo().nModuleType, 4);

  presenter.Tap(1);
  presenter.Swipe({{100, 100}, {700, 500}});
  Share();

  const auto drawn = presenter.Picture("presenter-photo");
  ASSERT_TRUE(drawn);
  // The picture fills the board's middle, under the stroke.
  const auto middle = drawn->colorAtPixel(900, 384);
  EXPECT_NEAR(middle.blue(), 1, 0.05);
  EXPECT_NEAR(middle.green(), 0.5, 0.05);
  for (KitClient* other : {&annotator, &viewer}) EXPECT_LT(Differing(*drawn, *other->Picture("photo")), 0.002);
}

// The data exchange may hand the engine its updates on a thread of its own while the board is
// drawn on the main thread: the viewer's board, drawn again and again while the presenter's
// strokes and pictures arrive that way, ends as the annotator's, which took them on the main
// thread (a ThreadSanitizer build also checks that no drawing reads what arrives meanwhile).
TEST_F(AnnotationKitsMeetingTest, ABoardDrawnWhileStrokesAndPicturesArriveOnAnotherThreadEndsAlike) {
  constexpr int kStrokes = 60;
  ASSERT_EQ(presenter.kit->addNewWhiteBoardPage(), 0);
  Share();
  const auto png = oskit::ui::UIImagePNGRepresentation(
      *UIImage::imageWithColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(1, 0.5, 0, 1), {40, 30}));
  const auto picture = presenter.folder / "sticker.png";
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  for (int i = 0; i < kStrokes; ++i) {
    CAntObjPdu pen(i % 4 == 3 ? CAntObjPdu::kHighlighter : CAntObjPdu::kPen);
    pen.SetWidth(60 + 15 * (i % 5));
    pen.SetColor(0x102030u * uint32_t(i % 7));
    CAntObjPdu::PointList points;
    for (int p = 0; p < 12; ++p) points.push_back({(100 + 5 * i + 40 * p) * 15, (80 + 2 * i + (p % 3) * 20) * 15, 0});
    pen.SetPoints(points);
    ASSERT_EQ(presenter.engine->AddStroke(pen), CTBAntBusiness::kOk);
    if (i % 12 == 0) {
      ASSERT_EQ(presenter.engine->InsertImage(picture.c_str(), 4 * i, 650, 40, 30), CTBAntBusiness::kOk);
    }
  }
  const std::vector<RecordingAntDataTree::Update> written(presenter.tree->updates.begin() + long(presenter.delivered),
                                                          presenter.tree->updates.end());
  presenter.DeliverTo({&annotator});

  std::atomic<bool> drawing{false}, arrived{false};
  std::thread exchange([&] {
    while (!drawing) std::this_thread::yield();
    for (const auto& update : written) DeliverAntUpdateCompleted(update, kPresenter, {viewer.engine.get()});
    arrived = true;
  });
  ConfAntContext& board = viewer.kit->confAntContext();
  while (!arrived) {
    drawing = true;
    oskit::MainQueue::runUntilIdle();
    board.redrawShownPage();
    board.onRecvSynchrInfoForAnt_OldSyncInfo(viewer.shown, TBSYNCINFO{});
  }
  exchange.join();
  oskit::MainQueue::runUntilIdle();
  board.onRecvSynchrInfoForAnt_OldSyncInfo(viewer.shown, TBSYNCINFO{});

  EXPECT_EQ(viewer.engine->GetStrokeCount(2, 1, 1), uint32_t(kStrokes));
  EXPECT_GT(Painted(viewer), 1000);
  EXPECT_LT(Differing(*annotator.Picture("annotator-arrivals"), *viewer.Picture("viewer-arrivals")), 0.002);
}

}  // namespace
