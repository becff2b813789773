/*
 * Drives one annotation module kit against a fake meeting and checks what it asks of the engine,
 * what it sets on the drawing page and what it tells delegates and observers. Input arrives on
 * three paths: toolbar taps, direct setters, and the engine's TbAntSink_ callbacks. The fake
 * meeting is both source and witness: tests set its shown page, permission and strokes, and read
 * the kit's requests back as strings from its calls list. That list keeps growing, so it is
 * cleared before a step whose calls are compared. Time and the main queue move when a test
 * advances them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModel.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "ZAVudeRIV/src/conf/tests/AntKitMeeting.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/VirtualClockScope.h"

using oskit::ui::UIButton;
using oskit::ui::UIColor;
using oskit::ui::UIControlEventTouchUpInside;
using oskit::ui::UIView;
using Calls = std::vector<std::string>;

namespace {

// The permission bit for annotating; the conference kit's tests look at the same bit as 0x4.
constexpr uint32_t kMayAnnotate = 4;

// Names a page by module, document and page number and leaves the other fields as TBSYNCINFO
// initialises them. In these tests module 2 is the whiteboard, 3 an application share and 12 the
// video scanner.
TBSYNCINFO Shown(int8_t module, int32_t docId, int32_t pageId) {
  TBSYNCINFO info;
  info.nModuleType = module;
  info.nDocId = docId;
  info.nPageId = pageId;
  return info;
}

// Takes two delegate roles at once. On a document change it stores how many notifications were
// already recorded, which turns the order "delegate first, then notification" into numbers a test
// can compare.
class DocChangesEar : public TBUIAntModuleKitDelegate, public TBUIAntDelegate {
 public:
  void TBUIAntModuleKitDelegate_DocChanges() override {
    // The delegate hears first: no notification may have gone out yet.
    notificationsBefore.push_back(recorder ? recorder->notifications().size() : 0);
  }
  void TBUIAntDelegate_OnAsAntASContentPartialHiding() override { ++partialHidings; }

  // Not owned, and may be null, in which case 0 is stored. When set, it has to outlive the calls
  // that reach this delegate.
  oskit::NotificationRecorder* recorder = nullptr;
  std::vector<size_t> notificationsBefore;
  int partialHidings = 0;
};

// Member order matters here: the kit is given the address of meeting, so meeting is declared
// before it and destroyed after it, and the virtual clock spans the lives of both.
class TBUIAntModuleKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit->initModule();
    buttons = kit->antToolbarUIModuleKit()->createItems(0);
    parent->setFrame({{0, 0}, {800, 450}});
    kit->wbUIModuleKit().setWhiteBoardViewParentView(parent);
  }

  // Walks from the kit to the page's drawing delegate on each call instead of keeping a reference.
  // It needs a live kit with a view, so it must not be used after unInitModule(), which leaves
  // annotationView() null.
  AnnotationDelegate& drawing() const {
    return *kit->annotationView()->shareDataBoardView()->currentView()->annotationDelegate();
  }
  // Hands a stroke to the kit through the page's output block, the way a drawn one leaves the
  // page, without simulating touches.
  void send(CAntObjPdu& stroke) const { drawing().outputBlock()(0, &stroke); }
  // Tags count from 1 and the vector from 0, so tag 4 is at index 3. Tag 0 would become a huge
  // index and make at() throw.
  UIButton& button(long tag) const { return *buttons.at(static_cast<size_t>(tag - 1)); }
  void tap(long tag) const { button(tag).sendActionsForControlEvents(UIControlEventTouchUpInside); }
  // The meeting's permission is set before the kit is told, so a kit that looks it up during the
  // call finds the new right.
  void mayAnnotate() {
    meeting.conference.permission = kMayAnnotate;
    kit->setAntPermisson(true);
  }
  // Moves the meeting to another page and announces it. The old value is copied before it is
  // overwritten, otherwise the kit would be given the same page twice and could see no change. The
  // callback takes the new page first.
  void show(const TBSYNCINFO& info) {
    const TBSYNCINFO old = meeting.shown;
    meeting.shown = info;
    kit->TbAntSink_OnSyncInfoChanged_OldSyncInfo(info, old);
  }

  oskit::VirtualClockScope clock;
  AntKitMeeting meeting;
  std::shared_ptr<TBUIAntModuleKitImpl> kit = TBUIAntModuleKitImpl::initWithConfModule(&meeting);
  std::shared_ptr<UIView> parent = std::make_shared<UIView>();
  std::vector<std::shared_ptr<UIButton>> buttons;
};

TEST_F(TBUIAntModuleKitTest, StartsWithAnOpaqueRedPenOfTwoPointsInHandwriting) {
  // The packed colour holds alpha in percent, then blue, green and red, one byte apiece: 0x64 is
  // 100, fully opaque, and the lowest byte 0xFF is full red.
  EXPECT_EQ(kit->antPenColor(), 0x640000FFu);
  EXPECT_EQ(kit->antPenWidth(), 2.0);
  EXPECT_TRUE(kit->handwriting());
  EXPECT_TRUE(TBUIAntModel::shareInstance().antConfig().handwriting());
  EXPECT_TRUE(kit->annotationView()->shareDataBoardView()->currentView()->isHandwriting());
  EXPECT_EQ(kit->annotationView()->superview(), parent.get());
  EXPECT_EQ(kit->annotationView()->frame(), parent->bounds());

  // The flag lives in three places, the kit, the shared model and the page, and the setter has to
  // bring the latter two along.
  kit->setHandwriting(false);
  EXPECT_FALSE(TBUIAntModel::shareInstance().antConfig().handwriting());
  EXPECT_FALSE(kit->annotationView()->shareDataBoardView()->currentView()->isHandwriting());
}

TEST_F(TBUIAntModuleKitTest, StrokesAreAddedOrAppendedAndAnArrowReplacesTheLastOne) {
  CAntObjPdu fresh(CAntObjPdu::kPen);
  send(fresh);
  CAntObjPdu continued(CAntObjPdu::kPen);
  // Having an id marks the stroke as the continuation of one the engine knows, so in handwriting
  // it is appended under id 7. The stroke before it has no id set and is added.
  continued.SetId(7);
  send(continued);
  EXPECT_EQ(meeting.calls, (Calls{"AddStroke 1", "AppendStroke 7"}));

  kit->setHandwriting(false);
  meeting.calls.clear();
  send(continued);
  EXPECT_EQ(meeting.calls, (Calls{"AddStroke 1"})) << "outside handwriting every stroke is a new one";

  // The arrow goes after the old one is deleted, and the page is drawn again from the engine.
  meeting.shown = Shown(2, 1, 1);
  // The redraw reads the strokes of the page shown, so the meeting needs a page, here 2/1/1 for
  // module, document and page. It holds a pen stroke and an old arrow. The log ends AddStroke with
  // 6 for an arrow and with 1 for a pen stroke.
  meeting.hasPage = true;
  meeting.strokes.push_back(std::make_unique<CAntObjPdu>(CAntObjPdu::kPen));
  meeting.strokes.push_back(std::make_unique<CAntObjPdu>(CAntObjPdu::kPointerArrow));
  meeting.calls.clear();
  CAntObjPdu arrow(CAntObjPdu::kPointerArrow);
  send(arrow);
  EXPECT_EQ(meeting.calls, (Calls{"delStrokeArrow", "AddStroke 6", "pageStrokes 2/1/1"}));
}

TEST_F(TBUIAntModuleKitTest, ToolbarTapsSetTheDrawingMode) {
  // The drawing buttons start disabled, so the right to annotate comes before the taps; the calls
  // made on the way are then dropped from the log.
  mayAnnotate();
  meeting.calls.clear();
  tap(1);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kPen);
  EXPECT_EQ(drawing().penColor(), 0x640000FFu);
  EXPECT_EQ(drawing().penWidth(), 2);
  EXPECT_EQ(meeting.calls, (Calls{"delStrokeArrow"}));

  meeting.calls.clear();
  tap(2);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kEraser);
  // The eraser shares the pen's width field, so taking it up replaces the pen's 2 with 30.
  EXPECT_EQ(drawing().penWidth(), 30);
  EXPECT_EQ(meeting.calls, (Calls{"delStrokeArrow"})) << "the eraser, like the pen, takes the arrow down";
  EXPECT_FALSE(kit->annotationView()->shareDataBoardView()->isScrollEnabled()) << "a finger erases, not scrolls";
  // A second tap on the selected eraser puts it down, which leaves no tool and gives the finger
  // back to scrolling.
  tap(2);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kNoTool);
  EXPECT_TRUE(kit->annotationView()->shareDataBoardView()->isScrollEnabled());

  tap(4);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kPointerArrow);
  tap(1);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kPen);
  EXPECT_FALSE(button(4).isSelected()) << "the pen puts the arrow down";

  meeting.calls.clear();
  tap(5);
  EXPECT_EQ(meeting.calls, (Calls{"clearAllStroke"}));
}

TEST_F(TBUIAntModuleKitTest, APenChoiceIsStoredAndAppliedWhileThePenDraws) {
  mayAnnotate();
  kit->AntToolbarClick_PenSetColor_Width(UIColor::colorWithRed_green_blue_alpha(0, 0, 1, 0.5), 2.9);
  // Alpha 0.5 becomes 50 percent, 0x32, and full blue lands in the third byte: 0x32FF0000. The
  // width is kept unrounded as 2.9.
  EXPECT_EQ(kit->antPenColor(), 0x32FF0000u);
  EXPECT_EQ(kit->antPenWidth(), 2.9);
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kNoTool) << "no pen drawing, nothing applied";

  tap(1);
  // These are indexes of the toolbar's choices: width 2 stands for 6 points and colour 3 for
  // opaque green, 0x6400FF00. With the pen selected they reach the page at once, unlike the choice
  // made above.
  kit->antToolbarUIModuleKit()->setStrokeWidth(2);
  kit->antToolbarUIModuleKit()->setStrokeColor(3);
  EXPECT_EQ(drawing().penColor(), 0x6400FF00u);
  EXPECT_EQ(drawing().penWidth(), 6);
}

TEST_F(TBUIAntModuleKitTest, OnAnApplicationShareThePenAsksToAnnotateFirst) {
  // The share must be in place before the right is granted, because the button states are worked
  // out from what is shown at that moment.
  meeting.shown = Shown(3, 5, 1);
  mayAnnotate();
  // The right is there but the share's annotation has not started: only the pen may ask.
  EXPECT_TRUE(button(1).isEnabled());
  EXPECT_FALSE(button(2).isEnabled());
  meeting.calls.clear();
  // This tap is spent on the request. The pen is then disabled, so it cannot ask twice while the
  // answer is awaited, and no tool is taken up.
  tap(1);
  EXPECT_EQ(meeting.calls, (Calls{"asRequesStartAnnotation"}));
  EXPECT_FALSE(button(1).isEnabled());
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kNoTool);

  kit->TbAntSink_OnAsAntStatusChanged(true);
  EXPECT_TRUE(kit->isAsAntStatus());
  EXPECT_TRUE(button(1).isEnabled());
  EXPECT_TRUE(button(2).isEnabled());
}

TEST_F(TBUIAntModuleKitTest, ShownModuleStartsAndStopsPlaybackAndResetsTheToolbarOnAnotherDocument) {
  mayAnnotate();
  show(Shown(2, 1, 1));
  tap(1);
  ASSERT_TRUE(button(1).isSelected());

  meeting.calls.clear();
  // Document 1 stays and page 1 becomes 2. A whiteboard plays neither picture, so both playbacks
  // are stopped, and neither the arrow nor the toolbar is touched.
  show(Shown(2, 1, 2));
  EXPECT_EQ(meeting.calls, (Calls{"stopPlayAntASVideo", "stopPlayScanerVideo"}));
  EXPECT_TRUE(button(1).isSelected()) << "another page of the same document keeps the pen";
  EXPECT_EQ(kit->wbPageId(), 2);
  EXPECT_FALSE(kit->isDocChanged());

  auto playback = std::make_shared<UIView>();
  kit->addVideoView(playback);
  // Puts the board over the playback view first, so that finding the playback last in subviews(),
  // which is the front, proves that the kit raised it.
  kit->annotationView()->bringSubviewToFront(kit->annotationView()->shareDataBoardView().get());
  meeting.calls.clear();
  show(Shown(12, 9, 1));
  // The playback that is not wanted is stopped before the other one starts; the application share
  // further down keeps the same order.
  EXPECT_EQ(meeting.calls, (Calls{"stopPlayAntASVideo", "playScanerVideo"}));
  EXPECT_EQ(kit->annotationView()->subviews().back(), playback) << "the scanner's picture comes to the front";
  EXPECT_TRUE(button(1).isSelected()) << "the scanner leaves the toolbar alone";
  EXPECT_FALSE(kit->isWhiteBoard());

  meeting.calls.clear();
  // Document 1 was the whiteboard before the scanner too, yet it counts as another document,
  // because the scanner's document 9 was shown in between. Hence the arrow is deleted and the pen
  // put down.
  show(Shown(2, 1, 3));
  EXPECT_EQ(meeting.calls, (Calls{"stopPlayAntASVideo", "stopPlayScanerVideo", "delStrokeArrow"}));
  EXPECT_TRUE(kit->isWhiteBoard());
  EXPECT_EQ(kit->wbDocId(), 1);
  EXPECT_EQ(kit->wbPageId(), 3);
  EXPECT_TRUE(kit->isDocChanged());
  EXPECT_FALSE(button(1).isSelected());
  EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kNoTool);

  // An application share whose annotation has not started keeps playing.
  meeting.calls.clear();
  show(Shown(3, 4, 1));
  EXPECT_EQ(meeting.calls, (Calls{"stopPlayScanerVideo", "playAntASVideo", "delStrokeArrow"}));
  EXPECT_FALSE(kit->annotationView()->shareDataBoardView()->zoomEnabled());
  // Playback over, its picture leaves the screen.
  kit->removeVideoView(playback);
  EXPECT_EQ(playback->superview(), nullptr);
}

TEST_F(TBUIAntModuleKitTest, TheVisibleRectangleIsPublishedInTwipsOnlyByThePresenter) {
  auto& board = *kit->annotationView()->shareDataBoardView();
  auto& page = *board.currentView();
  meeting.shown = Shown(2, 1, 1);
  // The page's scale is still 0, and dividing by it would give no usable rectangle, so the kit
  // returns before storing anything.
  kit->boardContentRectChanged(board);
  EXPECT_TRUE(meeting.calls.empty()) << "a page of scale 0 is not shown yet";

  board.setFrame({{0, 0}, {100, 50}});
  page.setSize({1920, 1080});
  page.setScale(2);
  board.setMinimumZoomScale(1);
  board.setZoomScale(1);
  board.setContentOffset({10, 20});
  ASSERT_EQ(board.contentRect(), (oskit::ui::CGRect{{10, 20}, {100, 50}}));
  kit->boardContentRectChanged(board);
  EXPECT_EQ(meeting.calls, (Calls{"setMySyncInfo"}));
  EXPECT_EQ(meeting.stored.nValue1, 0xFFFD);
  EXPECT_EQ(meeting.stored.nDocId, 1);
  // The sides are divided by the scale 2 and turned into twips at 15 a pixel: left 10 / 2 * 15 =
  // 75, top 20 / 2 * 15 = 150, right (10 + 100) / 2 * 15 = 825, bottom (20 + 50) / 2 * 15 = 525.
  EXPECT_EQ(
      (std::array{meeting.stored.nValue2, meeting.stored.nValue3, meeting.stored.nValue4, meeting.stored.nValue5}),
      (std::array{75, 150, 825, 525}));

  // The rectangle is stored in either role, but sent to the conference when this user is the
  // presenter, and then with the very values just stored.
  meeting.presenter = true;
  meeting.calls.clear();
  kit->boardContentRectChanged(board);
  EXPECT_EQ(meeting.calls, (Calls{"setMySyncInfo", "ConfSetSyncInfo"}));
  EXPECT_EQ(meeting.published, meeting.stored);
}

TEST_F(TBUIAntModuleKitTest, DocumentPageAndPictureEventsReachTheDelegateThenTheNotifications) {
  oskit::NotificationRecorder recorder;
  auto ear = std::make_shared<DocChangesEar>();
  ear->recorder = &recorder;
  kit->setAnnotateDelegate(ear);

  // On the test's own thread the events are handled inside the call, so the results can be read
  // without running the main queue.
  kit->TbAntSink_OnAntDocAdd_DocId(4, 7);
  kit->TbAntSink_OnAntPageDel_DocId_PageId(2, 1, 3);
  TBANTLIB_BGPICINFO picture;
  picture.nModuleType = 4;
  picture.nDocId = 7;
  picture.nPageId = 2;
  kit->TbAntSink_OnAntBgPicDel(picture);

  // The second entry is 1 because the first event's notification had gone out by then, while the
  // second event's own had not.
  EXPECT_EQ(ear->notificationsBefore, (std::vector<size_t>{0, 1})) << "pictures do not tell the delegate";
  const auto posted = recorder.notifications();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].name, "notification_docamountschanged");
  EXPECT_FALSE(posted[0].object.has_value());
  EXPECT_EQ(posted[0].userInfo["dic_key_module"].asInt(), 4);
  EXPECT_EQ(posted[0].userInfo["dic_key_docid"].asInt(), 7);
  // A document event leaves the page key out instead of sending 0. The update type is 1 for an
  // addition and 2 for a removal.
  EXPECT_FALSE(posted[0].userInfo.isMember("dic_key_pageid"));
  EXPECT_EQ(posted[0].userInfo["dic_key_updateType"].asInt(), 1);
  EXPECT_EQ(posted[1].name, "notification_pageamountschanged");
  EXPECT_EQ(posted[1].userInfo["dic_key_pageid"].asInt(), 3);
  EXPECT_EQ(posted[1].userInfo["dic_key_updateType"].asInt(), 2);
  EXPECT_EQ(posted[2].name, "notification_bgpicamountschanged");
  EXPECT_EQ(posted[2].userInfo["dic_key_pageid"].asInt(), 2);
  EXPECT_EQ(posted[2].userInfo["dic_key_updateType"].asInt(), 2);
}

TEST_F(TBUIAntModuleKitTest, EngineEventsFromThePollingThreadReachViewsAndObserversOnTheMainThread) {
  show(Shown(2, 1, 1));
  oskit::NotificationRecorder recorder;
  oskit::ui::CALayer& layer = *drawing().displayer();
  // Holding the old picture keeps its address from being reused, so comparing pointers shows
  // reliably whether a new picture was set.
  const std::shared_ptr<oskit::ui::UIImage> before = layer.contents;
  std::thread polling([&] {
    // The stroke lives in this lambda's frame, so the kit must copy it during the call: the
    // drawing happens after the thread has ended.
    const CAntObjPdu stroke = antdrawing::Stroke(CAntObjPdu::kPen, 150, 0xFF, {{100, 100}, {300, 100}});
    kit->TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(2, 1, 1, &stroke);
    kit->TbAntSink_OnAntPageAdd_DocId_PageId(2, 1, 2);
  });
  polling.join();  // the engine's record is gone with its thread's frame
  EXPECT_EQ(layer.contents, before) << "no view is touched off the main thread";
  EXPECT_TRUE(recorder.notifications().empty());

  oskit::MainQueue::runUntilIdle();
  ASSERT_NE(layer.contents, before);
  // The pixel has the coordinates of the stroke's middle, halfway between (100, 100) and (300,
  // 100).
  EXPECT_FALSE(antdrawing::IsClear(layer.contents->colorAtPixel(200, 100))) << "drawn from the kit's own copy";
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"notification_pageamountschanged"}));

  // Work still queued for a kit that is gone does nothing.
  std::thread late([&] { kit->TbAntSink_OnAntDocAdd_DocId(4, 9); });
  // Joined before the reset, since the thread reads the same kit pointer. The reset then drops the
  // fixture's ownership while the event is still queued, so queued work must not keep the kit
  // alive.
  late.join();
  kit.reset();
  recorder.clear();
  oskit::MainQueue::runUntilIdle();
  EXPECT_TRUE(recorder.notifications().empty());
}

TEST_F(TBUIAntModuleKitTest, PartialHidingIsToldHalfASecondLaterWhileAnApplicationIsShared) {
  auto ear = std::make_shared<DocChangesEar>();
  kit->asUIModuleKit().setAntDelegate(ear);
  meeting.shown = Shown(3, 4, 1);
  kit->TbAntSink_OnAsAntASContentPartialHiding();
  // The delay is 500 ms of virtual time: nothing at 499, one call at 500.
  oskit::MainQueue::advanceBy(499);
  EXPECT_EQ(ear->partialHidings, 0);
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(ear->partialHidings, 1);

  kit->TbAntSink_OnAsAntASContentPartialHiding();
  // The page changes after the event but before the delay is over, so the kit has to look at what
  // is shown when the delay ends, not when the event came.
  meeting.shown = Shown(2, 1, 1);
  oskit::MainQueue::advanceBy(500);
  EXPECT_EQ(ear->partialHidings, 1) << "the share ended meanwhile";

  // A kit gone before the delay ends is not called.
  kit->TbAntSink_OnAsAntASContentPartialHiding();
  kit.reset();
  oskit::MainQueue::advanceBy(500);
  EXPECT_EQ(ear->partialHidings, 1);
}

TEST_F(TBUIAntModuleKitTest, PlaybackPausesInTheBackgroundOnlyForScannerAndUnannotatedShare) {
  const struct {
    int8_t module;
    bool annotating;
    Calls background, foreground;
  } cases[] = {
      {12, false, {"stopPlayScanerVideo"}, {"playScanerVideo"}},
      {3, false, {"stopPlayAntASVideo"}, {"playAntASVideo"}},
      {3, true, {}, {}},
      {2, false, {}, {}},
      {4, false, {}, {}},
  };
  for (const auto& each : cases) {
    meeting.shown = Shown(each.module, 1, 1);
    // Both inputs are set afresh for each row, so no row depends on the one before it.
    kit->confAntContext().setAntStatus(each.annotating);
    meeting.calls.clear();
    kit->applicationDidEnterBackground();
    EXPECT_EQ(meeting.calls, each.background) << int(each.module);
    meeting.calls.clear();
    kit->applicationWillEnterForeground();
    EXPECT_EQ(meeting.calls, each.foreground) << int(each.module);
  }
}

TEST_F(TBUIAntModuleKitTest, TwoFingersPutTheToolDownAndPickItUpAgain) {
  mayAnnotate();
  const struct {
    long tag;
    int kind;
  } tools[] = {{1, CAntObjPdu::kPen}, {2, CAntObjPdu::kEraser}};
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.tag);
    tap(tool.tag);
    // True puts the selected tool down and remembers it; false selects it again and restores its
    // drawing mode. The eraser's round starts with the pen still selected from the first.
    kit->changeToolBarState(true);
    EXPECT_FALSE(button(tool.tag).isSelected());
    EXPECT_EQ(drawing().thisKind(), CAntObjPdu::kNoTool);
    kit->changeToolBarState(false);
    EXPECT_TRUE(button(tool.tag).isSelected());
    EXPECT_EQ(drawing().thisKind(), tool.kind);
  }

  meeting.calls.clear();
  kit->pageNext();
  kit->pagePrevious();
  EXPECT_EQ(meeting.calls, (Calls{"pageNext", "pagePrevious"}));
}

TEST_F(TBUIAntModuleKitTest, FeatureKitsShareTheOneViewAndTheLastParentWins) {
  auto other = std::make_shared<UIView>();
  // A view has one superview, so adding it to the new parent takes it out of the old one.
  kit->dsUIModuleKit().setDocShareViewParentView(other);
  EXPECT_EQ(kit->annotationView()->superview(), other.get());
  EXPECT_TRUE(parent->subviews().empty());
  EXPECT_EQ(kit->wbUIModuleKit().whiteBoardView(), kit->dsUIModuleKit().docShareView());
  EXPECT_EQ(kit->asUIModuleKit().appShareView(), kit->videoScanerUIModuleKit().videoScanerView());

  meeting.calls.clear();
  kit->wbUIModuleKit().addNewWhiteBoardPage();
  kit->dsUIModuleKit().sharePicture_Width_Height("/tmp/a.jpg", 640, 480);
  kit->dsUIModuleKit().isSuperMaxDocumentAmount();
  EXPECT_EQ(meeting.calls, (Calls{"addWhiteboardPage", "sharePicture /tmp/a.jpg 640x480", "isSuperSharingDocsAmount"}));

  // No application-share delegate: nothing to tell, and nothing breaks.
  kit->asUIModuleKit().TBUIAS_OnAsAntASContentPartialHiding();

  // Takes the view off the screen and releases it, and unhooks the kit from the toolbar. The
  // toolbar kit itself can still be reached afterwards.
  kit->unInitModule();
  EXPECT_TRUE(other->subviews().empty());
  EXPECT_EQ(kit->annotationView(), nullptr);
  EXPECT_EQ(kit->antToolbarUIModuleKit()->antToolbarClick(), nullptr);
}

}  // namespace
