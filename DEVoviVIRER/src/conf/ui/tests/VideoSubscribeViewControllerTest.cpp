/*
 * Runs the video subscription panel inside a real navigation and reveal controller, with
 * KVideoUserModel as the shared state behind it. Tests fill the model through the helpers, open
 * the panel, then act on its rows and switches; the outcome is read from the views, the model and
 * the strings kept by RecordingSubscribeDelegate. The model is a singleton that outlives a test
 * unless released, which is why TearDown releases it. Some tests release it earlier to start
 * afresh or to check the order of destruction.
 */
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/tests/ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/vc/ActionView.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/IVideoSubscribeDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "DEVoviVIRER/src/conf/ui/video/VSubListDefaultView.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoInfoCell.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeTableView.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

namespace video_subscribe_panel_test {

using oskit::ui::NSIndexPath;
using oskit::ui::UIColor;

constexpr uint16_t kHost = 10, kPresenter = 11, kOther = 12;

// Keeps all calls in one list as short strings such as "local 0" or "select ben", so a single
// comparison checks the order, the arguments and that nothing else was reported.
struct RecordingSubscribeDelegate : IVideoSubscribeDelegate {
  std::vector<std::string> said;
  void IVideoSubscribe_showLocalVideo(bool aShow) override { said.push_back(std::string("local ") + (aShow ? "1" : "0")); }
  void IVideoSubscribe_receiveRemoteVideo(bool aOn) override { said.push_back(std::string("remote ") + (aOn ? "1" : "0")); }
  void IVideoSubscribe_selectVideo(const ConfVideosInfoItem::Ptr& aItem) override {
    said.push_back("select " + aItem->videoName());
  }
};

class VideoSubscribePanelTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    ConfPanelsFixture::SetUp();
    // Texts and pictures are written before the panel is made, so they are in place whenever its
    // views ask for them. The icons have plain, distinct colours so that a test can recognise them
    // by a single pixel.
    writeTexts({{"staff_list", "Videos"}, {"subscirble_local", "Mine"}, {"subscirble_remote", "Others"}});
    writeKitPicture("ic_list_mobile_host", UIColor::redColor(), {24, 24});
    writeKitPicture("ic_list_pc_presenter", UIColor::colorWithRGBHex(0x00ff00), {24, 24});
    writeKitPicture("ic_video_list_mutil_selected", UIColor::colorWithRGBHex(0x0000ff), {24, 24});
    writeKitPicture("bg_ro", UIColor::colorWithRGBHex(0x202020), {8, 8});
    panel = std::make_shared<VideoSubscribeViewController>();
    panel->setDelegate(&delegate);
    navigation = std::make_shared<oskit::ui::UINavigationController>(panel);
    // The panel sits in the rear of the reveal controller, behind an empty front controller, so
    // opening the left menu is what brings it into view.
    reveal = std::make_shared<TBRevealViewController>(navigation, std::make_shared<oskit::ui::UIViewController>());
    reveal->setRearViewRevealWidth(300);
    window->setRootViewController(reveal);
    reveal->view()->layoutIfNeeded();
  }

  void TearDown() override {
    // The controllers are let go before the model, so whatever the panel does on its way out still
    // finds the model it was using.
    reveal.reset();
    navigation.reset();
    panel.reset();
    KVideoUserModel::releaseInstance();
    ConfPanelsFixture::TearDown();
  }

  // Fetched anew on each call, because a reference kept across releaseInstance would point into
  // the old model.
  ConfVideosContext& context() { return KVideoUserModel::shareInstance()->confVideoContext(); }

  // The video's channel and its primary channel are both 1, which is why lookups and subscriptions
  // in the tests pass 1 as well.
  void addVideo(uint16_t aUid, const std::string& aName) {
    context().onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(aUid, 1, aName, 1);
  }

  // The client type given here decides between the mobile and the pc icon when this user is host
  // or presenter.
  void addUser(uint16_t aUid, uint16_t aClientType) {
    auto user = std::make_shared<TBUserInfo>();
    user->uid = aUid;
    user->wClientType = aClientType;
    KVideoUserModel::shareInstance()->OnUserJoined(user);
  }

  // Can be called again after closePanel, which leaves the reveal controller open: the toggle is
  // skipped then, as it would shut the menu. The appearance calls are made by hand, and the list
  // is laid out at once so that its cells exist when row asks for them.
  void openPanel() {
    if (!reveal->isOpenLeftMenu()) reveal->revealToggleAnimated(false);
    ASSERT_TRUE(reveal->isOpenLeftMenu());
    panel->beginAppearanceTransition(true, false);
    panel->endAppearanceTransition();
    list().layoutIfNeeded();
  }

  // Reports only the disappearance to the panel; the reveal controller's menu stays as it was.
  void closePanel() {
    panel->beginAppearanceTransition(false, false);
    panel->endAppearanceTransition();
  }

  VideoSubscribeTableView& list() { return *panel->videoSubscribeListView(); }
  VideoInfoCell& row(long aRow) {
    auto cell = std::dynamic_pointer_cast<VideoInfoCell>(list().cellForRowAtIndexPath({0, aRow}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  // Calls the table's selection handler directly, so no touch or hit testing is involved.
  void tapRow(long aRow) { list().tableView_didSelectRowAtIndexPath(list(), {0, aRow}); }
  // Does the two halves of a user's tap: the switch takes its new state first, then the event goes
  // out, so the handler reads the new value.
  void flip(ActionView& aRow, bool aOn) {
    aRow.swtich()->setOn(aOn);
    aRow.swtich()->sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
  }

  RecordingSubscribeDelegate delegate;
  std::shared_ptr<VideoSubscribeViewController> panel;
  std::shared_ptr<oskit::ui::UINavigationController> navigation;
  std::shared_ptr<TBRevealViewController> reveal;
};

TEST_F(VideoSubscribePanelTest, WithoutOpenVideosAPlaceholderStandsInForTheList) {
  openPanel();
  EXPECT_TRUE(list().isHidden());
  EXPECT_FALSE(panel->defautView()->isHidden());
  EXPECT_EQ(panel->defautView()->label()->text(), "当前无可切换视频");
  // With no video open there is nothing to receive, so the remote switch cannot be used; it comes
  // back with the first video below.
  EXPECT_FALSE(panel->remoteActionView()->swtich()->isEnabled());
  auto drawn = oskit::ui::UIViewRenderer::imageOfView(*panel->view(), 1);
  ASSERT_NE(drawn, nullptr);
  // The picture is left in the temporary directory for a person to look at; the comparison with
  // the reference is made separately.
  oskit::ui::UIViewRenderer::writePNG(*drawn, ::testing::TempDir() + "/video_subscribe_empty.png");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel->view(), "video_subscribe_empty"));
  EXPECT_EQ(oskit::ui::LabelFitCheck::describe(oskit::ui::LabelFitCheck::misfitsIn(*panel->view())), "");

  // The list follows the model while the panel shows.
  addVideo(kOther, "ben");
  EXPECT_FALSE(list().isHidden());
  EXPECT_TRUE(panel->defautView()->isHidden());
  EXPECT_TRUE(panel->remoteActionView()->swtich()->isEnabled());
  EXPECT_EQ(list().videoList().size(), 1u);

  // Off screen it no longer does.
  closePanel();
  addVideo(kHost, "ann");
  // The model now has two videos; the count stays at 1 because the panel stopped following it when
  // it disappeared.
  EXPECT_EQ(list().videoList().size(), 1u);
}

TEST_F(VideoSubscribePanelTest, RowsCarryTheRoleIconsAndTheCheckMark) {
  struct Case {
    const char* what;
    uint16_t host, presenter;
    uint16_t hostClient, presenterClient;
    std::string wantFirstIcon, wantSecondIcon;
  };
  const Case cases[] = {
      {"host on a phone, presenter on a computer", kHost, kPresenter, TBUserInfo::kClientMobile,
       TBUserInfo::kClientWindows, "ic_list_mobile_host", "ic_list_pc_presenter"},
      {"host on a computer, presenter on a phone", kHost, kPresenter, TBUserInfo::kClientWindows,
       TBUserInfo::kClientMobile, "ic_list_pc_host", "ic_list_mobile_presenter"},
      {"host presents: the host icon wins", kHost, kHost, TBUserInfo::kClientMobile, TBUserInfo::kClientMobile,
       "ic_list_mobile_host", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The panel is told it has disappeared before the model goes, so it is not following a model
    // that is being released. The calls after that work on a fresh one, and no case sees another's
    // users or videos.
    closePanel();
    KVideoUserModel::releaseInstance();
    addUser(kHost, c.hostClient);
    addUser(kPresenter, c.presenterClient);
    context().setHostUid(c.host);
    context().setPresenterUid(c.presenter);
    // Added in the reverse of the expected order, so finding ann in row 0 shows that the rows do
    // not simply follow the order of adding.
    addVideo(kOther, "carol");
    addVideo(kPresenter, "ben");
    addVideo(kHost, "ann");
    // Makes ben's video the watched one, so the check mark belongs on row 1 in all three cases,
    // whatever the icons are.
    context().subVideo_ChannelId(kPresenter, 1);
    openPanel();
    EXPECT_EQ(row(0).name(), "ann");
    EXPECT_EQ(row(0).headIconName(), c.wantFirstIcon);
    // In the third case the host is also the presenter, so ben in row 1 holds no role and has no
    // icon.
    EXPECT_EQ(row(1).headIconName(), c.wantSecondIcon);
    EXPECT_EQ(row(2).headIconName(), "");
    EXPECT_FALSE(row(0).bSelect());
    EXPECT_TRUE(row(1).bSelect());
  }
  // The last case drawn: the host's red icon on the first row, the check on the second only.
  auto drawn = oskit::ui::UIViewRenderer::imageOfView(list(), 1);
  ASSERT_NE(drawn, nullptr);
  oskit::ui::UIViewRenderer::writePNG(*drawn, ::testing::TempDir() + "/video_subscribe_rows.png");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(list(), "video_subscribe_rows"));
  // The picture was drawn from the list at scale 1, so a point in the list's coordinates is also
  // the pixel to read. The view's bounds must therefore be converted to the list first.
  const auto centreOf = [&](const oskit::ui::UIView& aView) {
    const auto place = aView.convertRect_toView(aView.bounds(), &list());
    return drawn->colorAtPixel(static_cast<int>(place.midX()), static_cast<int>(place.midY()));
  };
  const UIColor hostIcon = centreOf(*row(0).imageViewHead());
  EXPECT_GT(hostIcon.red(), 0.95);
  EXPECT_LT(hostIcon.green(), 0.05);
  EXPECT_GT(centreOf(*row(1).selectedImage()).blue(), 0.95);
  // Row 0 is not watched, so the blue of the check mark must not show there.
  EXPECT_LT(centreOf(*row(0).selectedImage()).blue(), 0.8);
}

TEST_F(VideoSubscribePanelTest, PickingAVideoClosesThePanelUnlessItIsWatchedOrRemoteIsOff) {
  addVideo(kHost, "ann");
  addVideo(kOther, "ben");
  // Marks ann as watched without setting the model's current video item, so the two flips of the
  // remote switch below report nothing.
  context().subVideo_ChannelId(kHost, 1);
  openPanel();

  tapRow(0);  // already watched
  EXPECT_TRUE(delegate.said.empty());
  EXPECT_TRUE(reveal->isOpenLeftMenu());

  flip(*panel->remoteActionView(), false);
  tapRow(1);
  EXPECT_TRUE(delegate.said.empty());
  // The flip still reached the model, and that is what makes the tap on row 1 do nothing.
  EXPECT_FALSE(KVideoUserModel::shareInstance()->bRemoteVideoReceive());

  flip(*panel->remoteActionView(), true);
  tapRow(1);
  // The list holds this one entry, so neither the two ignored taps nor the flips left a trace. The
  // accepted tap also closes the menu and moves the selection from ann to ben.
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"select ben"}));
  EXPECT_FALSE(reveal->isOpenLeftMenu());
  EXPECT_TRUE(list().videoList()[1]->bSelect());
  EXPECT_FALSE(list().videoList()[0]->bSelect());
}

// Three flips, one report. The first has no current video, the second has one that is in the
// model's collection, and the third has one that was never added to it.
TEST_F(VideoSubscribePanelTest, TheRemoteSwitchIsReportedOnlyWhileTheWatchedVideoIsOpen) {
  addVideo(kHost, "ann");
  openPanel();
  flip(*panel->remoteActionView(), false);  // nothing watched
  context().setCurrentVideoItemInfo(context().findVideoInfoItemWith_PrimaryID(kHost, 1));
  flip(*panel->remoteActionView(), true);
  context().setCurrentVideoItemInfo(ConfVideosInfoItem::initWithUid_WithVideoName_WithChannelID(kOther, "", 1));
  flip(*panel->remoteActionView(), false);  // the remembered video is closed
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"remote 1"}));
}

TEST_F(VideoSubscribePanelTest, TheOwnVideoSwitchShowsTheModelOnEachAppearance) {
  openPanel();
  flip(*panel->localActionView(), false);
  EXPECT_FALSE(KVideoUserModel::shareInstance()->bLocalVideoShow());
  EXPECT_EQ(delegate.said, (std::vector<std::string>{"local 0"}));
  // Turned on elsewhere while the panel was away.
  closePanel();
  // Set while the panel is away, so the switch can learn of it only by reading the model when the
  // panel next appears.
  KVideoUserModel::shareInstance()->setBLocalVideoShow(true);
  openPanel();
  EXPECT_TRUE(panel->localActionView()->swtich()->isOn());

  // The remote video's switch likewise, whichever way it was turned.
  for (const bool receive : {true, false, true}) {
    closePanel();
    KVideoUserModel::shareInstance()->setBRemoteVideoReceive(receive);
    openPanel();
    EXPECT_EQ(panel->remoteActionView()->swtich()->isOn(), receive);
  }
}

TEST_F(VideoSubscribePanelTest, APanelOutlivingTheVideoAreaLeavesNoModelBehind) {
  openPanel();
  // The video area goes first at the screen's end and releases the model.
  KVideoUserModel::releaseInstance();
  closePanel();
  reveal.reset();
  navigation.reset();
  panel.reset();
  // Asks through currentInstance, since shareInstance would make a new model. It stays null only
  // if the panel's disappearance and destruction did not bring one back to life.
  EXPECT_EQ(KVideoUserModel::currentInstance(), nullptr);
}

}  // namespace video_subscribe_panel_test
