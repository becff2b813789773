// Picture sharing in a real meeting: the SDK of this process creates and joins a meeting of the
// loopback site on the loopback conference servers over real sockets (real clock), presents it,
// shares a picture from the album through the share context, refuses hostile pictures, draws on
// the shared page with the pen picked in the annotation toolbar's palette, shows both to another
// participant's process, and shares a picture taken with the camera screen.
#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraViewController.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/ConfShareContext.h"
#include "DEVoviVIRER/src/conf/ui/tests/AntUiFixture.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace conf_share_meeting_test {

constexpr const char* kMeetingPassword = "246810";
// This equals 458752, the decimal form in which the viewer's process gets it in its join command.
constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kMeetingId = 1;
// JoinViewer asks the servers for the key that belongs to this uid, so the uid and the key in the
// viewer's join command must go together.
constexpr uint16_t kViewerUid = 321;
const UIColor kOrange = UIColor::colorWithRed_green_blue_alpha(1, 0.55, 0, 1);

// Records the code of each create, join and leave callback, so that a test can run the main loop
// until the matching list is no longer empty and then read the code with front(). The join command
// delivered with the creation is kept because the join is built from it.
struct Application : TBUIConfDelegate {
  bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t code, const std::string&,
                                                                             const std::string& joinCommand) override {
    created.push_back(code);
    this->joinCommand = joinCommand;
    return true;
  }
  bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string&,
                                                                           bool) override {
    joined.push_back(code);
    return true;
  }
  bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string&,
                                                                         bool) override {
    left.push_back(code);
    return true;
  }
  std::vector<int64_t> created, joined, left;
  std::string joinCommand;
};

// Holds one process's side of a meeting together with the site and servers it talks to. SetUp
// brings up the servers, then the site, then the screen; CreateJoinAndPresent must run before
// anything that needs a meeting, a shared page or the whiteboard.
class ConfShareMeetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servers.Start({}));
    MeetingSite::Meeting meeting;
    meeting.siteId = kSiteId;
    meeting.meetingId = kMeetingId;
    meeting.servers = servers.FirstAccessList();
    meeting.documentShareNumber = 5;
    // The template carries the servers' access list, so the servers have to be started before it
    // is filled in.
    site.setMeetingTemplate(meeting);
    // The meeting the site creates is held on the servers, which take its keys as the app's do.
    site.holdMeetingsAt(&servers);
    ASSERT_TRUE(site.start());
    oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::authorized);
    oskit::device::AVAudioSession::sharedInstance().setRecordPermission(
        oskit::device::AVAudioSession::RecordPermission::granted);
    ASSERT_TRUE(sdk.ok());
    // Kits made for a site nobody answers take this meeting's site.
    Kit().confContext()->confJoinContext().tbjoinConfInfo().siteName = site.siteUrl();
    // The conference screen is landscape.
    oskit::ui::UIScreen::mainScreen().setSize({1024, 768}, 1);
    window->setFrame({{0, 0}, {1024, 768}});
    window->makeKeyAndVisible();
    window->setRootViewController(screen);
    board->setFrame({{0, 0}, {1024, 768}});
    screen->view()->addSubview(board);
  }

  void TearDown() override {
    // The flag is still set here only when a test stopped early, after joining but before its own
    // leave. Leaving now, while the servers still run, lets the callback arrive; the wait's result
    // is ignored, so a leave that is never reported costs at most 30 seconds.
    if (inMeeting) {
      Kit().leaveConf(true);
      Wait([&] { return !app.left.empty(); });
    }
    window.reset();
    // Runs whatever is still queued on the main queue while the site and the servers are up,
    // before they are stopped below.
    oskit::MainQueue::runUntilIdle();
    site.stop();
    servers.Stop();
    oskit::device::CameraAccess::shared().reset();
  }

  static TBUIConfModuleKitImpl& Kit() { return ZAVudeRiv::shareInstance().confUIbuiness(); }
  // Runs the main loop rather than sleeping, because the meeting's work in this process needs it
  // to go on. It gives up after 30 seconds, so callers have to check the result.
  static bool Wait(const std::function<bool()>& done) {
    return oskit::RunLoop::main().runUntil(done, std::chrono::seconds(30));
  }

  // A failed ASSERT returns from this helper only, not from the test that called it, so calls are
  // wrapped in ASSERT_NO_FATAL_FAILURE.
  void CreateJoinAndPresent() {
    Kit().setConfUIDelegate(&app);
    Json::Value create(Json::objectValue);
    create["username"] = "alice";
    create["displayname"] = "Alice";
    create["meetingPassword"] = kMeetingPassword;
    create["meetingTopic"] = "Pictures";
    ASSERT_EQ(Kit().createConf(oskit::JsonText::write(create)), 0);
    ASSERT_TRUE(Wait([&] { return !app.created.empty(); }));
    ASSERT_EQ(app.created.front(), 0);
    // The creation's answer is itself the JSON for joining; only the user's names are added. If it
    // does not parse, the null value turns into an object at the first assignment, and the join is
    // then tried with the two names alone.
    auto join = oskit::JsonText::parse(app.joinCommand).value_or(Json::Value());
    join["username"] = "alice";
    join["displayname"] = "Alice";
    Kit().setConfUIDelegate(&app);
    ASSERT_EQ(Kit().joinConf(oskit::JsonText::write(join)), 0);
    ASSERT_TRUE(Wait([&] { return !app.joined.empty(); }));
    ASSERT_EQ(app.joined.front(), 0);
    // Set only after a join that reported 0, so that TearDown leaves a meeting that was really
    // entered.
    inMeeting = true;
    auto* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    ASSERT_TRUE(Wait([&] { return roster->isSelfPresenter(); })) << "the host presents";
    ZAVudeRiv::shareInstance().wbUIModuleKit()->setWhiteBoardViewParentView(board);
  }

  // The album's picture goes through the menu's road: picker shown, picture picked, picker gone.
  void PickFromAlbum(const std::shared_ptr<UIImage>& picture) {
    // The cast gives null when nothing, or some other controller, is presented, which tells a
    // missing picker apart from a refused picture. The test reads the shared files as soon as this
    // returns, so the picker's disappearance is the point it synchronises on.
    share->photoSelect();
    auto picker = std::dynamic_pointer_cast<oskit::ui::UIImagePickerController>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pickImage(picture);
    ASSERT_TRUE(Wait([&] { return screen->presentedViewController() == nullptr; }));
  }

  // Lists the .jpeg files in the temporary folder, whoever wrote them, so a test compares with a
  // list taken beforehand instead of expecting a fixed number. A folder that cannot be opened
  // gives an empty list, not an exception.
  std::vector<std::filesystem::path> SharedFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(oskit::AppFolders::tmp(), error))
      if (entry.path().extension() == ".jpeg") files.push_back(entry.path());
    return files;
  }

  // Another participant's annotation engine, joined to the meeting on the same servers.
  std::unique_ptr<ParticipantProcess> JoinViewer(uint16_t presenter) {
    auto viewer = std::make_unique<ParticipantProcess>("viewer", ANT_PARTICIPANT);
    EXPECT_EQ(0, viewer->Command("init 0"));
    // The presenter's uid is sent twice, after the key. With presenter 5 the command reads "join",
    // the access list, 458752, 1, 321, the key, 5, 5, and its expected answer is the meeting id,
    // 1.
    const std::string rights = " " + std::to_string(presenter) + " " + std::to_string(presenter);
    EXPECT_EQ(int(kMeetingId), viewer->Command("join " + servers.FirstAccessList() + " " + std::to_string(kSiteId) +
                                               " " + std::to_string(kMeetingId) + " " + std::to_string(kViewerUid) +
                                               " " + servers.KeyOf(kViewerUid) + rights));
    // The command's answer does not yet mean that the viewer is in the meeting; the join is
    // reported by a separate event.
    EXPECT_TRUE(viewer->WaitFor("event joined 0"));
    const std::string folder = std::string(std::getenv("HOME")) + "/viewer-meeting";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(0, viewer->Command("folder " + folder));
    return viewer;
  }

  // Asks until the answer is wanted, letting this process's meeting run in between.
  static bool Answers(ParticipantProcess& who, const std::string& command, const std::function<bool(int)>& wanted) {
    for (int round = 0; round < 400; ++round) {
      if (wanted(who.Command(command))) return true;
      // The condition is never true, so the loop runs for the full 50 ms; this is a pause in which
      // this process goes on serving the meeting.
      oskit::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    return false;
  }

  // Looks the view up anew at each call, so it gives the page that is current at that moment. Each
  // link of the chain is dereferenced without a check, so a page must already be on show.
  TBShareDataView& Page() const {
    return *ZAVudeRiv::shareInstance()
                .confUIbuiness()
                .antUIModuleKit()
                ->annotationView()
                ->shareDataBoardView()
                ->currentView();
  }

  // Layout is forced from the outside in, the annotation view before the board within it, so that
  // the drawing shows the present state and not one with layout pending.
  std::shared_ptr<UIImage> Board(const std::string& name) {
    auto view = ZAVudeRiv::shareInstance().confUIbuiness().antUIModuleKit()->annotationView();
    view->layoutIfNeeded();
    view->shareDataBoardView()->layoutIfNeeded();
    return ant_ui_test::Drawn(*view, name);
  }

  // Members are built in this order and destroyed in reverse: the bundle pictures are there before
  // the kits are made, and the kits go before the site and servers they talk to.
  testkit::LoopbackConferenceServers servers{"7-1"};
  ConferenceSiteService site{ant_ui_test::kSiteKey, ant_ui_test::kSitePassword};
  ant_ui_test::BundlePictures pictures{{
      {"antModule_ic_sidebar_on", {{20, 60}, UIColor::grayColor()}},
      {"antModule_ic_annotate_bg", {{60, 10}, UIColor::whiteColor()}},
      {"antModule_ic_annotate_brush", {{40, 40}, UIColor::whiteColor()}},
      {"antModule_palette_bg", {{211, 140}, UIColor::darkGrayColor()}},
      {"antModule_more_bg", {{211, 80}, UIColor::darkGrayColor()}},
  }};
  ant_ui_test::SdkKits sdk;
  Application app;
  bool inMeeting = false;
  std::shared_ptr<oskit::ui::UIWindow> window = std::make_shared<oskit::ui::UIWindow>();
  std::shared_ptr<oskit::ui::UIViewController> screen = std::make_shared<oskit::ui::UIViewController>();
  std::shared_ptr<oskit::ui::UIView> board = std::make_shared<oskit::ui::UIView>();
  // Takes the screen as its controller, so it must stay declared after it.
  std::shared_ptr<ConfShareContext> share = ConfShareContext::initWithController(screen);
};

// One long test, because each step needs the state left by the one before: the stroke needs the
// album's page, the viewer needs both, and the camera's page is recognised by its difference from
// the album's.
TEST_F(ConfShareMeetingTest, PicturesFromTheAlbumAndTheCameraBecomeTheSharedPageAndThePalettesPenDrawsOnIt) {
  ASSERT_NO_FATAL_FAILURE(CreateJoinAndPresent());
  ConferenceContext& meeting = Kit().confContext()->confModule();

  // Hostile pictures share nothing.
  const auto before = SharedFiles();
  // 2048 equal bytes carry no image header, so there is nothing to decode. The picker must still
  // close, while the file list and the shown module stay as they were.
  ASSERT_NO_FATAL_FAILURE(PickFromAlbum(UIImage::imageWithData(UIImage::Bytes(2048, 0x5A))));
  EXPECT_EQ(SharedFiles(), before);
  EXPECT_NE(meeting.mySyncInfo().nModuleType, 4);

  ASSERT_NO_FATAL_FAILURE(PickFromAlbum(UIImage::imageWithColor(kOrange, {800, 600})));
  const auto files = SharedFiles();
  ASSERT_EQ(files.size(), before.size() + 1);
  // The page comes on show some time after the picker has gone, so it is waited for, whereas the
  // file is expected at once.
  ASSERT_TRUE(Wait([&] { return meeting.mySyncInfo().nModuleType == 4; })) << "the shown page is the shared picture";
  // The picture fills the board's middle.
  auto drawn = Board("share-meeting-picture");
  ASSERT_NE(drawn, nullptr);
  // The picture's 800 by 600 has the same 4:3 shape as the 1024 by 768 board, so its middle lies
  // on the board's middle. The tolerance leaves room for the loss of JPEG coding.
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(512, 384), kOrange, 0.1))
      << ant_ui_test::Describe(drawn->colorAtPixel(512, 384));

  // Blue, wide, the brush: a stroke across the page shows in the pen's colour.
  auto* toolbarKit = ZAVudeRiv::shareInstance().antToolbarUIModuleKit();
  auto bar = AnnotateBarMgr::init();
  bar->createAntToolBar();
  toolbarKit->setAntToolbarDelegate(bar);
  auto boardView = ZAVudeRiv::shareInstance().wbUIModuleKit()->whiteBoardView();
  bar->setAntToolBarWithParent(boardView);
  // The pickers' widths are read below to work out where to tap, so the bar must have its parent
  // and be laid out first.
  bar->layoutViews();
  const auto& items = *toolbarKit->antMenuItemsModule();
  items.btnSet()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  ASSERT_NE(bar->paletteView()->superview(), nullptr) << "the palette item opens the palette";
  // Five cells with six gaps of 5. A picker 180 wide would have cells of 30, and the tap at 5 + 3
  // * 35 + 15 = 125 hits the middle of the fourth cell, which spans 110 to 140; hence the stroke
  // colour 4 expected below.
  const double colourCell = (bar->colorPicker()->bounds().size.width - 6 * 5) / 5;
  ASSERT_TRUE(oskit::ui::UITestDriver::tapAtPoint(*bar->colorPicker(), {5 + 3 * (colourCell + 5) + colourCell / 2, 5}));
  items.btnSet()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  // Two cells with three gaps of 20. At a width of 180 a cell is 60, and the tap at 40 + 90 = 130
  // hits the middle of the second cell, which spans 100 to 160; hence the stroke width 2.
  const double widthCell = (bar->widthPicker()->bounds().size.width - 3 * 20) / 2;
  ASSERT_TRUE(oskit::ui::UITestDriver::tapAtPoint(*bar->widthPicker(), {40 + widthCell * 1.5, 5}));
  EXPECT_EQ(toolbarKit->strokeColor(), 4u);
  EXPECT_EQ(toolbarKit->strokeWidth(), 2u);
  items.btnBrush()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);

  const auto page = Page().bounds();
  // The line runs below the middle, at 480 on a page 768 high that starts at 0, and level from 20
  // to 80 percent of the width, so it crosses the middle column.
  const double y = page.midY() + page.size.height / 8;
  ASSERT_TRUE(oskit::ui::UITestDriver::drawStroke(
      Page(), {{page.size.width * 0.2, y}, {page.size.width * 0.5, y}, {page.size.width * 0.8, y}}));
  // Lets work that the stroke left on the main queue finish before the board is drawn.
  oskit::MainQueue::runUntilIdle();
  drawn = Board("share-meeting-stroke");
  const UIColor pen = AntMenuItemsModule::penColorOfIndex(4);
  // The stroke was given in the page's coordinates, but Board draws the whole annotation view, so
  // the point is converted before pixels are read there.
  const auto onPage = Page().convertPoint_toView(
      {page.size.width * 0.5, y}, ZAVudeRiv::shareInstance().confUIbuiness().antUIModuleKit()->annotationView().get());
  int inPen = 0;
  // Looks at 17 rows around the line and counts those in the pen's colour. Asking for 3 of them
  // allows for rounding and soft edges and still fails for a thin line.
  for (int dy = -8; dy <= 8; ++dy)
    inPen += ant_ui_test::Near(drawn->colorAtPixel(int(onPage.x), int(onPage.y) + dy), pen, 0.15);
  EXPECT_GE(inPen, 3) << "the wide pen's line crosses the page's middle";
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(int(onPage.x), int(onPage.y) - 60), kOrange, 0.1))
      << "the picture stays under the stroke";

  // Another participant finds the picture's page with the stroke on it and draws it alike.
  const uint16_t alice = static_cast<uint16_t>(meeting.getConfBsl()->GetMyUid());
  // The viewer joins only now, after the picture and the stroke were made, so it has to get both
  // from the meeting's state and cannot have watched them being made.
  auto viewer = JoinViewer(alice);
  ASSERT_TRUE(viewer);
  // Names the page by module type 4 and the document's id; for document 9 the text is "4 9 1".
  const std::string sharedPage = "4 " + std::to_string(meeting.mySyncInfo().nDocId) + " 1";
  EXPECT_EQ(0, viewer->Command("show " + sharedPage));
  // The picture and the stroke reach the viewer in their own time. Both are awaited before the
  // draw command, since a drawing made earlier could lack either.
  EXPECT_TRUE(Answers(*viewer, "picture " + sharedPage, [](int size) { return size > 0; }));
  EXPECT_TRUE(Answers(*viewer, "count " + sharedPage, [](int strokes) { return strokes >= 1; }));
  const std::string file = viewer->Home() + "/viewer-board.png";
  ASSERT_GT(viewer->Command("draw " + file), 0);
  auto seen = UIImage::imageWithContentsOfFile(file);
  ASSERT_NE(seen, nullptr);
  // The viewer's picture may differ in size from this board, so no fixed point is checked. The
  // stroke crosses the middle column at any scale, and the whole column is searched for both
  // colours.
  const int x = seen->pixelWidth() / 2;
  int seenInPen = 0, seenOrange = 0;
  for (int row = 0; row < seen->pixelHeight(); ++row) {
    seenInPen += ant_ui_test::Near(seen->colorAtPixel(x, row), pen, 0.15);
    seenOrange += ant_ui_test::Near(seen->colorAtPixel(x, row), kOrange, 0.1);
  }
  EXPECT_GE(seenInPen, 2) << "the stroke crosses the viewer's page";
  EXPECT_GT(seenOrange, seen->pixelHeight() / 2) << "the picture fills the viewer's page";

  // A picture from the camera screen becomes the next shared page.
  const int32_t albumDocument = meeting.mySyncInfo().nDocId;
  // The synthetic camera must be in place before the camera screen opens, so that the test does
  // not depend on real hardware.
  oskit::device::AVCaptureDevice::setDevices({std::make_shared<oskit::device::AVCaptureDevice>(
      "back", "Back Camera", oskit::device::AVCaptureDevicePosition::back,
      std::make_shared<oskit::device::SyntheticCameraSource>(oskit::device::AVCaptureDevicePosition::back))});
  share->cameraPicTake();
  auto camera = std::dynamic_pointer_cast<CameraViewController>(screen->presentedViewController());
  ASSERT_NE(camera, nullptr);
  // The capture session starts after the screen is presented, and a picture is taken only once it
  // runs.
  ASSERT_TRUE(Wait([&] { return camera->cameraView() && camera->cameraView()->captureSession()->isRunning(); }));
  camera->push();
  // The taken picture is accepted only after the review view has appeared; accepting it is what
  // closes the screen.
  ASSERT_TRUE(Wait([&] { return !camera->reviewView()->isHidden(); }));
  camera->use();
  ASSERT_TRUE(Wait([&] { return screen->presentedViewController() == nullptr; }));
  EXPECT_TRUE(Wait([&] {
    const TBSYNCINFO shown = meeting.mySyncInfo();
    return shown.nModuleType == 4 && shown.nDocId != albumDocument;
  }));
  // One file from the album and one from the camera; the undecodable picture added none.
  EXPECT_EQ(SharedFiles().size(), before.size() + 2);
  oskit::device::AVCaptureDevice::resetDevices();

  // The host ends the meeting; the viewer's process then ends with it.
  Kit().leaveConf(true);
  ASSERT_TRUE(Wait([&] { return !app.left.empty(); }));
  // Cleared so that TearDown does not leave the meeting a second time.
  inMeeting = false;
  viewer->Send("exit");
  EXPECT_EQ(0, viewer->Wait());
}

}  // namespace conf_share_meeting_test
