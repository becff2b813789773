// The road of a stroke through everything but the network: touches on the presenter's page
// view become a record, the presenter's engine writes it into its tree, the viewer's engine
// reads it back, and the viewer's annotation context draws it on the viewer's board.
#include <gtest/gtest.h>

#include <set>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/module/ConfAntContext.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "ZAVudeRIV/src/conf/tests/AntUpdateDelivery.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "oskit/foundation/VirtualClockScope.h"

using antdrawing::IsClear;
using oskit::ui::UIEvent;
using oskit::ui::UITouch;

namespace {

// Uid 1 presents, and uids 1 and 2 may annotate. The fixture's viewer is uid 3 and may do neither,
// so the strokes on its board have come in by delivery.
struct RoadRoster : IAntRoster {
  bool IsPresenter(uint16_t aUid) override { return aUid == 1; }
  bool MayAnnotate(uint16_t aUid) override { return aUid == 1 || aUid == 2; }
};

// The engine's events of the page on screen go on to the annotation context, as the SDK core does.
class ForwardingSink : public RecordingAntSink {
 public:
  void TbAntSink_OnAntPageClearscreen(int32_t m, int32_t d, int32_t p) override {
    RecordingAntSink::TbAntSink_OnAntPageClearscreen(m, d, p);
    context->TbAntSink_OnAntPageClearscreen_DocId_PageId(m, d, p);
  }
  void TbAntSink_OnAntStrokeAdd(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override {
    RecordingAntSink::TbAntSink_OnAntStrokeAdd(m, d, p, s);
    context->TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(m, d, p, &s);
  }
  void TbAntSink_OnAntStrokeModify(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override {
    RecordingAntSink::TbAntSink_OnAntStrokeModify(m, d, p, s);
    context->TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(m, d, p, &s);
  }
  void TbAntSink_OnAntStrokeDel(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override {
    RecordingAntSink::TbAntSink_OnAntStrokeDel(m, d, p, s);
    context->TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(m, d, p, &s);
  }
  // Borrowed, and null until BoardParticipant's constructor sets it. The overrides use it
  // unchecked, so it must be set before the engine raises one of these events.
  ConfAntContext* context = nullptr;
};

// One participant: engine over a recording tree, the conference context over it, the annotation
// context and a board of 1024 x 768.
struct BoardParticipant {
  // The order counts: the container needs its frame, data views and layout before its current page
  // view is asked for. The sink's pointer and the output block refer back into this object, so it
  // must stay at one address.
  BoardParticipant(uint16_t aUid, RoadRoster& aRoster) : uid(aUid) {
    engine = MakeRecordedAntEngine(aUid, tree);
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&aRoster);
    engine->SetPresenter(1);
    engine->SetAntPermission(aRoster.MayAnnotate(aUid));
    sink.context = &annotation;
    container->setFrame({{0, 0}, {1024, 768}});
    container->addDataViews();
    container->layoutSubviews();
    annotation.setShareDataBoardView(container->shareDataBoardView());
    // A drawn stroke enters the participant's own engine here, whose tree records the update that
    // DeliverTo passes on. The block is set on the page view that is current at this moment.
    drawing().setOutputBlock([this](int, CAntObjPdu* stroke) { engine->AddStroke(*stroke); });
  }

  // Replays the tree updates recorded since the last call, marked as coming from this uid. The
  // cursor belongs to the sender and not to each receiver: once the viewer has been served, a
  // second receiver gets just what is recorded afterwards, unless delivered is set back to 0.
  void DeliverTo(BoardParticipant& other) {
    for (size_t i = delivered; i < tree->updates.size(); ++i) {
      DeliverAntUpdate(tree->updates[i], uid, {other.engine.get()});
    }
    delivered = tree->updates.size();
  }

  // Shows what the engine shows, as a presenter change does.
  void ShowEnginePage() {
    const TBSYNCINFO now = engine->GetMySyncInfo();
    annotation.TbAntSink_OnSyncInfoChanged_OldSyncInfo(now, shown);
    shown = now;
  }

  TBShareDataView& page() const { return *container->shareDataBoardView()->currentView(); }
  AnnotationDelegateImpl& drawing() const { return *static_cast<AnnotationDelegateImpl*>(page().annotationDelegate()); }
  oskit::ui::UIColor pixel(int x, int y) const { return antdrawing::PixelAt(*drawing().annotationContext(), x, y); }
  // A finger from one page point to another (touches carry window points).
  void Swipe(oskit::ui::CGPoint from, oskit::ui::CGPoint to) {
    from = page().convertPoint_toView(from, nullptr);
    to = page().convertPoint_toView(to, nullptr);
    // A touch takes its present point, then its previous one. The same second touch also ends the
    // swipe, so the finger makes one straight move.
    std::vector<UITouch> begin{UITouch(from, from)}, middle{UITouch(to, from)};
    page().touchesBegan_withEvent(begin, UIEvent{begin});
    page().touchesMoved_withEvent(middle, UIEvent{middle});
    page().touchesEnded_withEvent(middle, UIEvent{middle});
  }

  uint16_t uid;
  RecordingAntDataTree* tree;
  ForwardingSink sink;
  CConfCfg cfg;
  std::unique_ptr<CTBAntBusiness> engine;
  CTBConfBusiness conference;
  // Starts without an engine because member initialisers run before the constructor body makes
  // one. The tests later assign a full context into this same object, so the address given to
  // annotation stays right.
  ConferenceContext context{&conference, nullptr};
  ConfAntContext annotation{&context};
  std::shared_ptr<ShareDataContainer> container = std::make_shared<ShareDataContainer>();
  TBSYNCINFO shown;
  size_t delivered = 0;
};

class AnnotationRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter.context = ConferenceContext(&presenter.conference, presenter.engine.get());
    viewer.context = ConferenceContext(&viewer.conference, viewer.engine.get());
    ASSERT_EQ(presenter.engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
    presenter.DeliverTo(viewer);
    // DeliverTo carries tree updates alone, so the page on screen is copied over by hand. This
    // must precede ShowEnginePage, which reads it from the engine.
    viewer.engine->SetMySyncInfo(presenter.engine->GetMySyncInfo());
    presenter.ShowEnginePage();
    viewer.ShowEnginePage();
  }

  oskit::VirtualClockScope clock;
  RoadRoster roster;
  BoardParticipant presenter{1, roster};
  BoardParticipant viewer{3, roster};
};

TEST_F(AnnotationRoadTest, APresentersPenEraserAndClearingReachTheViewersBoard) {
  ASSERT_EQ(viewer.page().size(), (oskit::ui::CGSize{1920, 1080}));
  // Blue sits above green and red in the colour value: 0x64FF0000 reads back as blue here, and
  // 0x640000FF as red in the other test.
  presenter.drawing().setParamOfType_color_width(CAntObjPdu::kPen, 0x64FF0000, 3);
  presenter.Swipe({100, 100}, {400, 100});
  presenter.DeliverTo(viewer);
  EXPECT_NEAR(viewer.pixel(250, 100).blue(), 1, 0.01) << "the stroke is on the viewer's board";
  EXPECT_TRUE(IsClear(viewer.pixel(250, 130)));
  // Takes 33 samples from x = 90 to 410, past both ends of the stroke at 100 and 400, so a length
  // that differs between the boards shows up. Painted or clear is compared, not the colour.
  for (int x = 90; x < 420; x += 10) {
    EXPECT_EQ(IsClear(viewer.pixel(x, 100)), IsClear(presenter.pixel(x, 100))) << "both boards alike at " << x;
  }

  presenter.drawing().setParamOfType_color_width(CAntObjPdu::kEraser, 0, 30);
  presenter.Swipe({250, 50}, {250, 150});
  presenter.DeliverTo(viewer);
  EXPECT_TRUE(IsClear(viewer.pixel(250, 100))) << "erased on the viewer's board";
  EXPECT_FALSE(IsClear(viewer.pixel(150, 100)));

  ASSERT_EQ(presenter.engine->ClearAllStroke(), CTBAntBusiness::kOk);
  presenter.DeliverTo(viewer);
  EXPECT_TRUE(IsClear(viewer.pixel(150, 100)));
  EXPECT_TRUE(viewer.page().clearScreen());
}

TEST_F(AnnotationRoadTest, ALateJoinerDrawsTheStrokesTheEngineHolds) {
  presenter.drawing().setParamOfType_color_width(CAntObjPdu::kPen, 0x640000FF, 4);
  presenter.Swipe({300, 500}, {900, 500});
  presenter.DeliverTo(viewer);
  BoardParticipant late{2, roster};
  late.context = ConferenceContext(&late.conference, late.engine.get());
  // Delivering to the viewer moved the cursor to the end, so without this reset the late joiner
  // would get nothing. From 0 it gets the page's creation as well as the stroke.
  presenter.delivered = 0;  // the tree as it stands
  presenter.DeliverTo(late);
  late.engine->SetMySyncInfo(presenter.engine->GetMySyncInfo());
  // The stroke is already in the engine when the page comes on screen, so it has to be drawn from
  // there.
  late.ShowEnginePage();
  EXPECT_NEAR(late.pixel(600, 500).red(), 1, 0.01);
  EXPECT_TRUE(IsClear(late.pixel(600, 540)));
}

}  // namespace
