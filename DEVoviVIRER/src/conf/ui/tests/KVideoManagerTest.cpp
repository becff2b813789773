/*
 * Drives a KVideoManager against a recording kit and checks the outcome from several sides: pane
 * frames and counts, the calls the kit received, the messages sent to the delegate, and the stamp
 * read back from drawn pixels. The fixture sets landscape, builds the manager and announces the
 * own uid; tests then feed in kit and role events by calling the manager's delegate methods
 * directly. Presenter, roster and watched video live in the shared KVideoUserModel, which tests
 * set and read alongside the manager. The usual path is: set the presenter, open that user's
 * video, then look at the recorded playVideo call and the resulting layout.
 */
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/tests/KVideoTestKit.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManagerDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIViewRenderer.h"

namespace kvideo_manager_test {

using namespace kvideo_test;
using oskit::ui::CGRect;
using oskit::ui::UIApplication;
using oskit::ui::UIInterfaceOrientation;
using Call = RecordingVideoKit::Call;

// The area is 16:9 while a camera picture of 352 by 288 is 11:9, so frames taken from the area and
// frames taken from the picture's aspect give clearly different numbers.
constexpr double kWidth = 1024, kHeight = 576;
// These must differ from kOwnUid, which is 1, so that the stamps stay apart: channel 1 of these
// two reads 20001 and 30001, the own video 1000.
constexpr uint16_t kAnn = 20, kBen = 30;

// Builds a user with one entry of device type 1 per channel, named like "cam 20.1". The primary
// channel is set independently of the list, so -1 with an empty list gives a user without any
// video.
std::shared_ptr<TBUserInfo> Sender(uint16_t aUid, int64_t aPrimary, std::vector<int64_t> aChannels) {
  auto user = std::make_shared<TBUserInfo>();
  user->uid = aUid;
  user->nPrimaryChannelId = aPrimary;
  for (int64_t channel : aChannels)
    user->AddVideoDeviceType_Channel_Status_Name(1, channel, 0, "cam " + std::to_string(aUid) + "." + std::to_string(channel));
  return user;
}

// Writes the different callbacks into one list in order of arrival, so a test can check the order
// between kinds of message, for instance that "split 0" comes before "max 0".
struct RecordingManagerDelegate : KVideoManagerDelegate {
  std::vector<std::string> said;
  void KVideoManager_LocalVideoMute(bool aMute) override { said.push_back(std::string("mute ") + (aMute ? "1" : "0")); }
  void KVideoManager_ShowTip(uint64_t aKind) override { said.push_back("tip " + std::to_string(aKind)); }
  void KVideoManager_MaxScreen(bool aOn) override { said.push_back(std::string("max ") + (aOn ? "1" : "0")); }
  void KVideoManager_SplitView(bool aOn) override { said.push_back(std::string("split ") + (aOn ? "1" : "0")); }
  void KVideoManager_videoCount(int64_t aCount) override { said.push_back("count " + std::to_string(aCount)); }
};

// The fixture does not release the shared model itself. It relies on the manager's destruction
// doing so, which ReleasingTheAreaReleasesTheModel checks; without that, presenter and video list
// would carry over from one test to the next.
class KVideoManagerTest : public ::testing::Test {
 protected:
  KVideoManagerTest() {
    // The orientation belongs to the shared application object and one test changes it, so it is
    // set again before each manager is built. The thumbnail heights expected below need the
    // landscape picture of 352 by 288.
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
    manager = std::make_unique<KVideoManager>(CGRect{{0, 0}, {kWidth, kHeight}}, &kit);
    manager->setVideoManagerdelegate(&delegate);
    manager->TbConfRole_OnRecvSelf(kOwnUid);
  }

  // Asks for the instance on each call instead of keeping a reference, because a test may release
  // the model midway and a kept reference would then dangle.
  KVideoUserModel& model() { return *KVideoUserModel::shareInstance(); }
  ConfVideosContext& context() { return model().confVideoContext(); }
  KVideoContainerView& container() { return *manager->videoContainer(); }
  // Returns a copy, so a frame stored before a gesture can be compared with the frame after it.
  CGRect localFrame() { return container().localSupportView()->frame(); }
  CGRect remoteFrame() { return container().remoteSupportView()->frame(); }

  // A user of the roster whose video opens.
  void open(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {
    // The join happens once per uid, so reopening a video, or opening a second one of the same
    // user, does not put the user in the roster twice.
    if (!model().findUserInfo(aUser->uid)) model().OnUserJoined(aUser);
    manager->TBUIVideoDelegate_UserVideoOpen_Channel(aUser, aChannel);
  }

  // The area drawn (written as a PNG beside the test's output) and the stamp read in a pane's frame.
  std::optional<uint32_t> stampIn(CGRect aFrame, const std::string& aName) {
    // Drawn at scale 1, so one point of a frame is one pixel of the PNG.
    auto drawn = oskit::ui::UIViewRenderer::imageOfView(container(), 1);
    EXPECT_NE(drawn, nullptr);
    // EXPECT_NE records the failure but lets the function go on, so the null picture has to be
    // caught here before it is dereferenced.
    if (!drawn) return std::nullopt;
    // Calls that share a name write to the same path, so the picture left behind is that of the
    // last call.
    oskit::ui::UIViewRenderer::writePNG(*drawn, (std::filesystem::path(testing::TempDir()) / (aName + ".png")).string());
    auto reading = StampIn(*drawn, aFrame);
    if (!reading) return std::nullopt;
    return reading->frameCounter;
  }

  // Declaration order matters: members are destroyed in reverse, so the manager goes first, while
  // the kit and the delegate it was given by address still exist.
  RecordingVideoKit kit;
  RecordingManagerDelegate delegate;
  std::unique_ptr<KVideoManager> manager;
};

// --- layouts, drawn with the panes' pictures

TEST_F(KVideoManagerTest, OwnVideoAloneFillsTheArea) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  // One counted pane gets the entire area; the pane without a video gets an empty frame instead of
  // staying behind it.
  EXPECT_EQ(manager->layoutVideoCount(), 1);
  EXPECT_EQ(localFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  EXPECT_EQ(remoteFrame(), CGRect{});
  // The own stamp is 1 × 1000 + 0 = 1000.
  EXPECT_EQ(stampIn(localFrame(), "video_own_alone"), StampOf(kOwnUid, kOwnChannel));
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"mute 0", "split 1"}));
}

TEST_F(KVideoManagerTest, WatchedVideoFillsTheAreaWithTheOwnAsAThumbnail) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  // The presenter has to be known before the video opens, because opening starts playback by
  // itself only for the presenter's primary channel.
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  ASSERT_EQ(manager->layoutVideoCount(), 2);
  EXPECT_EQ(remoteFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  // A quarter of the width, of the picture's aspect, in the bottom-left corner, in front.
  const double thumbHeight = kWidth / 4 * 288 / 352;
  // In numbers: 256 wide, 256 × 288 / 352 ≈ 209.45 high, so the top edge lies at about 366.55.
  EXPECT_EQ(localFrame(), (CGRect{{0, kHeight - thumbHeight}, {kWidth / 4, thumbHeight}}));
  // Later subviews are drawn over earlier ones. The remote pane spans the entire area, so in any
  // place before it the thumbnail would be covered.
  EXPECT_EQ(container().subviews().back(), container().localSupportView());
  EXPECT_EQ(stampIn(localFrame(), "video_thumbnail"), StampOf(kOwnUid, kOwnChannel));
  // The remote picture, away from the thumbnail.
  EXPECT_EQ(stampIn({{kWidth / 4, 0}, {kWidth * 3 / 4, kHeight}}, "video_thumbnail"), StampOf(kAnn, 1));
}

TEST_F(KVideoManagerTest, BesideSharedContentTwoPanesSplitTheAreaInHalves) {
  manager->setHasShareData(true);
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  // Each half is 1024 by 288, the remote one on top. Neither pane covers the other here, so both
  // stamps can be read from the full pane frames.
  EXPECT_EQ(remoteFrame(), (CGRect{{0, 0}, {kWidth, kHeight / 2}}));
  EXPECT_EQ(localFrame(), (CGRect{{0, kHeight / 2}, {kWidth, kHeight / 2}}));
  EXPECT_EQ(stampIn(remoteFrame(), "video_halves"), StampOf(kAnn, 1));
  EXPECT_EQ(stampIn(localFrame(), "video_halves"), StampOf(kOwnUid, kOwnChannel));
  // The screen splits once, for the first pane.
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"mute 0", "split 1", "count 1"}));
  // The halves cannot be dragged.
  const CGRect before = localFrame();
  // The handler reads the distance from the recogniser, so it is set there first and the handler
  // is then called directly. The lower half starts at y = 288, so a shift of -100 would show if
  // dragging were active.
  container().capturePanRecognizer()->setTranslation_inView({-100, -100}, nullptr);
  container().capturePanGesture(*container().capturePanRecognizer());
  EXPECT_EQ(localFrame(), before);
}

TEST_F(KVideoManagerTest, WithTheOwnVideoHiddenTheWatchedOneFillsTheArea) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  // Hiding gives up the own pane and takes the count from 1 to 0, which leaves the remote video as
  // the only pane when it opens.
  manager->showLocalVideo(false);
  EXPECT_EQ(manager->layoutVideoCount(), 0);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  EXPECT_EQ(manager->layoutVideoCount(), 1);
  EXPECT_EQ(localFrame(), CGRect{});
  EXPECT_EQ(remoteFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  EXPECT_EQ(stampIn(remoteFrame(), "video_remote_alone"), StampOf(kAnn, 1));
  // The split follows the pane count leaving or reaching zero: on for the own pane, off when it is
  // hidden, on again for the remote one. The list's "count 1" comes before the pane is laid out.
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"mute 0", "split 1", "split 0", "count 1", "split 1"}));
}

TEST_F(KVideoManagerTest, AThirdBoundPaneHidesBoth) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  // The own video is already bound, and showing it again counts another pane. With the remote one
  // the count goes 1, 2, 3, although there are just two support views.
  manager->showLocalVideo(true);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  EXPECT_EQ(manager->layoutVideoCount(), 3);
  EXPECT_EQ(container().videoSplitType(), KVideoContainerView::kSplitNone);
  EXPECT_EQ(localFrame(), CGRect{});
  EXPECT_EQ(remoteFrame(), CGRect{});
  // Searches the entire area, not a pane's frame, since both frames are empty and would give no
  // reading in any case.
  EXPECT_EQ(stampIn({{0, 0}, {kWidth, kHeight}}, "video_three"), std::nullopt);
}

TEST_F(KVideoManagerTest, TheThumbnailIsDraggedButNeverLeavesTheArea) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  // Dragging works on the thumbnail layout only, so the own pane and a watched video are both
  // needed before the gesture has something to move.
  auto& pan = *container().capturePanRecognizer();
  const oskit::ui::CGSize thumb = localFrame().size;
  struct Drag {
    double dx, dy;
    double wantX, wantY;  // the thumbnail's origin after the drag
  };
  // Each drag starts where the last one ended. With a thumbnail of 256 by about 209.45 the origin
  // goes from (0, 366.55) to (100, 316.55), is then stopped at the top-right corner (768, 0), and
  // finally at the bottom-left corner (0, 366.55).
  const Drag drags[] = {
      {100, -50, 100, kHeight - thumb.height - 50},
      {5000, -5000, kWidth - thumb.width, 0},
      {-5000, 5000, 0, kHeight - thumb.height},
  };
  for (const auto& drag : drags) {
    pan.setTranslation_inView({drag.dx, drag.dy}, nullptr);
    container().capturePanGesture(pan);
    EXPECT_NEAR(localFrame().minX(), drag.wantX, 1e-9) << drag.dx << "," << drag.dy;
    EXPECT_NEAR(localFrame().minY(), drag.wantY, 1e-9) << drag.dx << "," << drag.dy;
    // The handler sets the translation back to zero after using it. A recogniser reports the total
    // since the gesture began, so without this reset each further step would add the earlier
    // distance again.
    EXPECT_EQ(pan.translationInView(nullptr), (oskit::ui::CGPoint{0, 0}));
  }
}

// --- full screen

TEST_F(KVideoManagerTest, DoubleTapShowsOnePaneAloneAndPausesTheOthers) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  auto& local = *container().localSupportView();
  // Drops the messages of the set-up, so that the final check sees those of the two taps alone.
  delegate.said.clear();

  // Firing the recogniser in its ended state runs the pane's own double-tap path, through to the
  // manager.
  local.doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  EXPECT_TRUE(manager->isVideoFullScreen());
  EXPECT_EQ(localFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  // Only the hidden remote video is paused; the own one stays on screen and gets no call.
  EXPECT_EQ(kit.callsOf("pauseVideo"), (std::vector<Call>{{"pauseVideo", kAnn, 1}}));
  EXPECT_EQ(stampIn({{kWidth / 2, kHeight / 2}, {kWidth / 2, kHeight / 2}}, "video_full_own"),
            std::nullopt);  // the remote picture is covered
  EXPECT_EQ(stampIn(localFrame(), "video_full_own"), StampOf(kOwnUid, kOwnChannel));

  // The second tap undoes the first: the paused video is resumed, and the layout for two panes
  // comes back with the thumbnail at a quarter of the width.
  local.doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  EXPECT_FALSE(manager->isVideoFullScreen());
  EXPECT_EQ(kit.callsOf("resumeVideo"), (std::vector<Call>{{"resumeVideo", kAnn, 1}}));
  EXPECT_EQ(remoteFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  EXPECT_EQ(localFrame().size.width, kWidth / 4);
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"max 1", "max 0"}));
}

TEST_F(KVideoManagerTest, AnotherVideoClosingLeavesTheFullScreenPaneAndTheScreenAsTheyAre) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  const auto ann = Sender(kAnn, 1, {1});
  open(ann, 1);
  container().localSupportView()->doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  ASSERT_TRUE(manager->isVideoFullScreen());
  // Cleared after entering full screen, so what follows stems from the close alone.
  delegate.said.clear();

  // The close takes away a pane and so calls for a new layout. That layout must keep the own pane
  // at full size and not fall back to the ordinary frames.
  manager->TBUIVideoDelegate_UserVideoClose_Channel(ann, 1);
  EXPECT_TRUE(manager->isVideoFullScreen());
  EXPECT_EQ(localFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  // Looks for this one message instead of comparing the list, because a close may also report
  // other things, such as a new video count.
  EXPECT_EQ(std::count(delegate.said.begin(), delegate.said.end(), "max 0"), 0) << "the screen left full screen";
}

// The watched video lies under the own thumbnail; made full screen, it comes in front of it.
TEST_F(KVideoManagerTest, ADoubleTappedVideoUnderTheThumbnailComesToTheFront) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  const auto& panes = container().subviews();
  // Gives a pane's index among the subviews, where a higher index is nearer the front. A pane that
  // is not found yields the list's size and would pass for the frontmost.
  const auto place = [&](const oskit::ui::UIView* aPane) {
    return std::find_if(panes.begin(), panes.end(), [&](const auto& each) { return each.get() == aPane; }) -
           panes.begin();
  };
  auto& remote = *container().remoteSupportView();
  ASSERT_LT(place(&remote), place(container().localSupportView().get()));

  // Resizing alone would not be enough: the thumbnail lies in front and would still cover the
  // bottom-left corner of the enlarged video.
  remote.doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  EXPECT_TRUE(manager->isVideoFullScreen());
  EXPECT_EQ(remoteFrame(), (CGRect{{0, 0}, {kWidth, kHeight}}));
  EXPECT_GT(place(&remote), place(container().localSupportView().get()));
}

TEST_F(KVideoManagerTest, DoubleTapOnALonePaneActsOnlyBesideSharedContent) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  auto& local = *container().localSupportView();
  // A lone pane already fills the area, so this tap changes nothing. Once content is shared, the
  // same tap on the same pane enters full screen.
  local.doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  EXPECT_FALSE(manager->isVideoFullScreen());
  manager->setHasShareData(true);
  local.doubleTapGesture()->fire(oskit::ui::UIGestureRecognizerState::ended, {});
  EXPECT_TRUE(manager->isVideoFullScreen());
  EXPECT_TRUE(local.bFullScreen());
  // Hiding the own video ends its full screen.
  delegate.said.clear();
  manager->showLocalVideo(false);
  EXPECT_FALSE(manager->isVideoFullScreen());
  // The pane count reaches zero first, which ends the split, and full screen is left after that.
  // The exact comparison fixes this order.
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"split 0", "max 0"}));
}

// --- what is watched

TEST_F(KVideoManagerTest, OnlyThePresentersPrimaryVideoIsWatchedByItself) {
  context().setPresenterUid(kAnn);
  // Two near misses: here the channel is primary but the sender is not the presenter; next the
  // sender is the presenter but channel 1 is not the primary one, which is 2.
  open(Sender(kBen, 1, {1}), 1);
  open(Sender(kAnn, 2, {1, 2}), 1);
  EXPECT_TRUE(kit.callsOf("playVideo").empty());
  // Sender makes a new object, but uid 20 is already in the roster, so the helper only reports the
  // opening.
  open(Sender(kAnn, 2, {1, 2}), 2);
  EXPECT_EQ(kit.callsOf("playVideo"), (std::vector<Call>{{"playVideo", kAnn, 2}}));
  EXPECT_TRUE(context().videoSubscibe());
  EXPECT_TRUE(context().findVideoInfoItemWith_PrimaryID(kAnn, 2)->bSelect());
  EXPECT_EQ(container().remoteSupportView()->uid(), kAnn);
  EXPECT_EQ(delegate.said.back(), "split 1");
}

TEST_F(KVideoManagerTest, TheWatchedVideoIsWatchedAgainWhenItReopens) {
  context().setPresenterUid(kAnn);
  auto ann = Sender(kAnn, 1, {1});
  open(ann, 1);
  // Closing unbinds the view and drops the pane, yet the item stays as the current one. That
  // memory is what brings the video back later.
  manager->TBUIVideoDelegate_UserVideoClose_Channel(ann, 1);
  EXPECT_FALSE(context().videoSubscibe());
  ASSERT_NE(context().currentVideoItemInfo(), nullptr);
  EXPECT_EQ(manager->layoutVideoCount(), 0);
  EXPECT_EQ(kit.callsOf("unbindVideoView"), (std::vector<Call>{{"unbindVideoView", kAnn, 1}}));

  // The presenter is now someone else; the remembered video still wins when it comes back.
  context().setPresenterUid(kBen);
  open(ann, 1);
  // The recorder keeps calls from the whole test, so two means one play for the first opening and
  // one for the return.
  EXPECT_EQ(kit.callsOf("playVideo").size(), 2u);
  EXPECT_TRUE(context().videoSubscibe());
  // The pane given up at the close is not counted down again.
  EXPECT_EQ(manager->layoutVideoCount(), 1);
  EXPECT_EQ(stampIn(remoteFrame(), "video_reopened"), StampOf(kAnn, 1));
}

TEST_F(KVideoManagerTest, BecomingPresenterOneselfForgetsThePreviousPresentersVideo) {
  auto ann = Sender(kAnn, 1, {1});
  model().OnUserJoined(ann);
  // The own user has to be in the roster too; the primary channel -1 and the empty list say that
  // there is no camera to watch.
  model().OnUserJoined(Sender(kOwnUid, -1, {}));
  manager->TbConfRole_OnRecvModifyPresenter_NewUid(0, kAnn);
  open(ann, 1);
  ASSERT_TRUE(context().videoSubscibe());

  // The arguments are the previous and the new presenter. The answer is false when the role comes
  // to oneself, whereas a remote presenter with a known primary video gives true.
  EXPECT_FALSE(manager->TbConfRole_OnRecvModifyPresenter_NewUid(kAnn, kOwnUid));
  EXPECT_FALSE(context().videoSubscibe());
  // Unlike a plain close, this clears the remembered item as well, so a later reopening has
  // nothing to match.
  EXPECT_EQ(context().currentVideoItemInfo(), nullptr);
  EXPECT_EQ(kit.callsOf("stopVideo").back(), (Call{"stopVideo", kAnn, 1}));
  EXPECT_EQ(manager->layoutVideoCount(), 0);
  EXPECT_EQ(remoteFrame(), CGRect{});
}

TEST_F(KVideoManagerTest, APresenterWhoseVideoIsNotOpenYetIsWatchedWhenItOpens) {
  auto ann = Sender(kAnn, 3, {3});
  model().OnUserJoined(ann);
  EXPECT_TRUE(manager->TbConfRole_OnRecvModifyPresenter_NewUid(0, kAnn));
  // The primary channel from the roster is enough to remember the video in advance. Playing waits
  // for the opening, which finds the matching channel.
  ASSERT_NE(context().currentVideoItemInfo(), nullptr);
  EXPECT_TRUE(context().currentVideoItemInfo()->isSameChannel(kAnn, 3));
  EXPECT_TRUE(kit.callsOf("playVideo").empty());
  open(ann, 3);
  EXPECT_EQ(kit.callsOf("playVideo"), (std::vector<Call>{{"playVideo", kAnn, 3}}));
}

TEST_F(KVideoManagerTest, APickedVideoIsKeptWhenThePresenterChanges) {
  auto ann = Sender(kAnn, 1, {1}), ben = Sender(kBen, 1, {1});
  // No presenter is set, so both openings only add to the list and the first playVideo is that of
  // the pick below.
  open(ann, 1);
  open(ben, 1);
  ASSERT_TRUE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kBen, 1)));
  // Answers true although nothing is switched: the current item stays with the picked sender, and
  // the single playVideo is still the one from the pick.
  EXPECT_TRUE(manager->TbConfRole_OnRecvModifyPresenter_NewUid(0, kAnn));
  EXPECT_TRUE(context().currentVideoItemInfo()->isSameChannel(kBen, 1));
  EXPECT_EQ(kit.callsOf("playVideo").size(), 1u);
}

TEST_F(KVideoManagerTest, PickingAnotherVideoReplacesTheWatchedOne) {
  auto ann = Sender(kAnn, 1, {1}), ben = Sender(kBen, 1, {1});
  open(ann, 1);
  open(ben, 1);
  ASSERT_TRUE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kAnn, 1)));
  // The earlier video gives up its pane before the new one takes it, so the count stays at 1 and
  // the old item loses its mark.
  ASSERT_TRUE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kBen, 1)));
  EXPECT_EQ(manager->layoutVideoCount(), 1);
  EXPECT_EQ(manager->arrVideoInfos().size(), 1u);
  EXPECT_FALSE(context().findVideoInfoItemWith_PrimaryID(kAnn, 1)->bSelect());
  EXPECT_TRUE(context().findVideoInfoItemWith_PrimaryID(kBen, 1)->bSelect());
  EXPECT_EQ(stampIn(remoteFrame(), "video_picked"), StampOf(kBen, 1));
}

TEST_F(KVideoManagerTest, RemoteVideoSwitchedOffSubscribesNothing) {
  open(Sender(kAnn, 1, {1}), 1);
  model().setBRemoteVideoReceive(false);
  EXPECT_FALSE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kAnn, 1)));
  // The switch is checked before any kit call. The empty list also shows that opening a video
  // without a presenter does not reach the kit.
  EXPECT_TRUE(kit.calls.empty());
  model().setBRemoteVideoReceive(true);
  EXPECT_TRUE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kAnn, 1)));
}

TEST_F(KVideoManagerTest, FailuresOfTheVideoKit) {
  open(Sender(kAnn, 1, {1}), 1);
  const auto item = context().findVideoInfoItemWith_PrimaryID(kAnn, 1);
  // Playing fails: not watched, not marked, still remembered.
  kit.answers["playVideo"] = 7;
  // True does not mean that the video plays: the failure shows in videoSubscibe and in the item's
  // mark.
  EXPECT_TRUE(manager->subscribeVideo(item));
  EXPECT_FALSE(context().videoSubscibe());
  EXPECT_FALSE(item->bSelect());
  EXPECT_EQ(context().currentVideoItemInfo(), item);
  // Stopping fails: unsubscribing changes nothing.
  kit.answers["stopVideo"] = 7;
  // Taken as a baseline, because the checks below are about the count not moving, whatever it is
  // after the failed play.
  const int64_t panes = manager->layoutVideoCount();
  // The kit's stop comes before the bookkeeping. When it is refused the method returns false, and
  // the remembered item is kept even though clearing was asked for.
  EXPECT_FALSE(manager->unsubscribeVideo_ClearPreVideo(item, true));
  EXPECT_EQ(manager->layoutVideoCount(), panes);
  EXPECT_EQ(context().currentVideoItemInfo(), item);
  // Binding the own pane fails: no pane counted.
  kit.answers["bindLocalVideoView"] = 7;
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  EXPECT_EQ(manager->layoutVideoCount(), panes);
}

// A video that could not be bound or played holds no pane: the next pick is drawn beside the own
// thumbnail. The kit answers the second pick's stop and unbind of the failed one as the real kit
// does (nothing bound: 4; bound but not subscribed: stop 3).
TEST_F(KVideoManagerTest, AVideoThatFailedToShowLeavesThePaneToTheNextPick) {
  struct Case {
    const char* what;
    const char* failing;
    uint64_t stopAnswer, unbindAnswer;
  };
  const Case cases[] = {
      {"bind failed", "bindVideoView", 4, 4},
      {"play failed", "playVideo", 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Order matters here: the old manager goes before the model is released and the kit is
    // overwritten. The kit keeps its address, so the new manager can take the same pointer.
    manager.reset();
    KVideoUserModel::releaseInstance();
    kit = RecordingVideoKit{};
    manager = std::make_unique<KVideoManager>(CGRect{{0, 0}, {kWidth, kHeight}}, &kit);
    manager->TbConfRole_OnRecvSelf(kOwnUid);
    manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
    open(Sender(kAnn, 1, {1}), 1);
    // With no presenter set, neither opening starts a video, so the failure set next strikes the
    // first explicit pick.
    open(Sender(kBen, 1, {1}), 1);

    kit.answers[c.failing] = 3;
    manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kAnn, 1));
    // The one pane is the own video. A leftover count from the failed pick would make the next one
    // the third, and a count of 3 hides both panes.
    EXPECT_EQ(manager->layoutVideoCount(), 1);

    // Assigning the entire map also removes the failing answer, so the second pick's bind and play
    // succeed.
    kit.answers = {{"stopVideo", c.stopAnswer}, {"unbindVideoView", c.unbindAnswer}};
    ASSERT_TRUE(manager->subscribeVideo(context().findVideoInfoItemWith_PrimaryID(kBen, 1)));
    EXPECT_EQ(manager->layoutVideoCount(), 2);
    EXPECT_EQ(container().videoSplitType(), KVideoContainerView::kSplitTwo);
    EXPECT_EQ(manager->arrVideoInfos().size(), 1u);
    EXPECT_EQ(stampIn({{kWidth / 4, 0}, {kWidth * 3 / 4, kHeight}}, std::string("video_after_") + c.failing),
              StampOf(kBen, 1));
  }
}

TEST_F(KVideoManagerTest, TheSharingCameraBorrowsTheOwnCameraWithoutRecountingThePane) {
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  ASSERT_EQ(stampIn(localFrame(), "video_before_sharing_camera"), StampOf(kOwnUid, kOwnChannel));

  // The own view is unbound while its pane stays counted, so the layout does not change and the
  // pane is merely empty.
  manager->SharePicDelegate_ShowCamera(true);
  EXPECT_EQ(kit.callsOf("unbindLocalVideoView").size(), 1u);
  EXPECT_EQ(stampIn(localFrame(), "video_during_sharing_camera"), std::nullopt);
  manager->SharePicDelegate_ShowCamera(false);
  // One bind from enabling the camera and one from taking it back.
  EXPECT_EQ(kit.callsOf("bindLocalVideoView").size(), 2u);
  EXPECT_EQ(stampIn(localFrame(), "video_after_sharing_camera"), StampOf(kOwnUid, kOwnChannel));
  EXPECT_EQ(manager->layoutVideoCount(), 1);

  // With the own video switched off, the camera is neither given up nor taken back.
  model().setBLocalVideoShow(false);
  // The calls so far are kept and their number compared, so a call of whatever kind would show.
  const size_t callsBefore = kit.calls.size();
  manager->SharePicDelegate_ShowCamera(true);
  manager->SharePicDelegate_ShowCamera(false);
  EXPECT_EQ(kit.calls.size(), callsBefore);
}

// --- the rest of the kit's events

TEST_F(KVideoManagerTest, TipsCameraOffAndNamesArePassedOn) {
  manager->TBUIVideoDelegate_ShowTip(TBUIVideoDelegate::kTipVideoRejectedByHost);
  manager->TBUIVideoDelegate_LocalCameraDisable_Channel(kOwnUid, kOwnChannel);
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"tip 4", "mute 1"}));
  auto ann = Sender(kAnn, 1, {1});
  open(ann, 1);
  // The event carries only the user and the channel, so the new name must be in the user's entry
  // before the event is sent.
  ann->AddVideoDeviceType_Channel_Status_Name(1, 1, 0, "renamed");
  manager->TBUIVideoDelegate_UserVideoNameChanged_ChannelID(ann, 1);
  EXPECT_EQ(context().findVideoInfoItemWith_PrimaryID(kAnn, 1)->videoName(), "renamed");
}

TEST_F(KVideoManagerTest, ThePictureSizeFollowsTheStatusBar) {
  UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::portrait);
  manager->setVideoResolution(KVideoManager::kResolutionCIF);
  EXPECT_EQ(container().videoResolution(), (oskit::ui::CGSize{288, 352}));
  // Turning the status bar is enough to swap width and height; the resolution is not set again.
  UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
  EXPECT_EQ(container().videoResolution(), (oskit::ui::CGSize{352, 288}));
  manager->setVideoResolution(KVideoManager::kResolutionVGA);
  EXPECT_EQ(container().videoResolution(), (oskit::ui::CGSize{640, 480}));
  // A value of 9 gives an empty size, the state that the thumbnail test further down starts from.
  manager->setVideoResolution(9);
  EXPECT_EQ(container().videoResolution(), (oskit::ui::CGSize{0, 0}));
}

TEST_F(KVideoManagerTest, WithoutAVideoKitNothingIsCountedOrShown) {
  // Before the SDK has made its video kit, the area answers as if every call failed.
  manager.reset();
  // The kit argument is left out. A second manager is built because the fixture's own was given a
  // kit.
  KVideoManager area(CGRect{{0, 0}, {kWidth, kHeight}});
  area.TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  EXPECT_EQ(area.layoutVideoCount(), 0);
  // The item is made by hand, since no video was opened that could be looked up in the list.
  auto item = ConfVideosInfoItem::initWithUid_WithVideoName_WithChannelID(kAnn, "cam", 1);
  EXPECT_TRUE(area.subscribeVideo(item));  // the bind failed: logged, nothing played
  EXPECT_FALSE(area.unsubscribeVideo_ClearPreVideo(item, true));
}

TEST_F(KVideoManagerTest, WithoutAPictureSizeTheOwnThumbnailAndItsButtonStayFinite) {
  manager->setVideoResolution(9);
  manager->TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  context().setPresenterUid(kAnn);
  open(Sender(kAnn, 1, {1}), 1);
  ASSERT_EQ(manager->layoutVideoCount(), 2);
  // Working out the height from the picture's aspect would give 0 / 0, which is not a number. The
  // thumbnail instead gets height 0 and rests on the bottom edge at y = 576.
  EXPECT_EQ(localFrame(), (CGRect{{0, kHeight}, {kWidth / 4, 0}}));
  const CGRect button = container().cameraButton()->frame();
  // Checked with isfinite and not against fixed numbers, as the point is only that no NaN or
  // infinity from the empty size reaches the button's position.
  EXPECT_TRUE(std::isfinite(button.origin.x) && std::isfinite(button.origin.y)) << button.origin.x << "," << button.origin.y;
  EXPECT_TRUE(container().cameraButton()->isHidden());
}

TEST_F(KVideoManagerTest, ReleasingTheAreaReleasesTheModel) {
  open(Sender(kAnn, 1, {1}), 1);
  // Moves a flag away from its default and leaves a video in the list, so that a model surviving
  // the reset would be noticed.
  model().setBLocalVideoShow(false);
  manager.reset();
  EXPECT_TRUE(KVideoUserModel::shareInstance()->bLocalVideoShow());
  EXPECT_EQ(KVideoUserModel::shareInstance()->confVideoContext().VideoInfoSize(), 0u);
}

}  // namespace kvideo_manager_test
