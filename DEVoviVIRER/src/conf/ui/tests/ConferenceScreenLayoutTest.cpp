// The conference screen's layout: the screen type of what is on show, the layout each type takes,
// and the screen in a meeting switching between the idle view, the video area alone and videos
// beside shared content, the whiteboard's full screen by a double tap, and the video area's own
// requests.
#include <gtest/gtest.h>

#include <vector>

#include "DEVoviVIRER/src/conf/ui/tests/ConferenceScreenMeeting.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfScreenLayouts.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfSplitScreenContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/net/Reachability.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UITapGestureRecognizer.h"

namespace conference_screen_layout_test {

using Split = ConfSplitScreenContext;

TEST(ConfSplitScreenContextTest, WhatIsOnShowGivesTheScreenType) {
  constexpr uint64_t kLocal = Split::kLocalVideo, kRemote = Split::kRemoteVideo, kShown = Split::kShowLocalVideo;
  struct Case {
    uint64_t onShow;
    int firstShow;  // the type on the first show after joining
    int later;
  };
  const std::vector<Case> cases = {
      // Nothing shared.
      {kLocal | kRemote | kShown, 4, 4},
      {kLocal | kRemote, 20, 11},
      {kLocal | kShown, 5, 5},
      {kLocal, 19, 16},
      {kRemote, 6, 6},
      {0, 2, 2},
      // A whiteboard shared.
      {Split::kWhiteBoard | kRemote, 8, 8},
      {Split::kWhiteBoard | kLocal | kShown, 7, 7},
      {Split::kWhiteBoard | kLocal, 17, 9},
      {Split::kWhiteBoard, 3, 3},
      {Split::kWhiteBoard | kLocal | kRemote | kShown, 1, 1},
      {Split::kWhiteBoard | kLocal | kRemote, 18, 10},
      // The video scanner shared.
      {Split::kVideoScaner | kRemote, 37, 37},
      {Split::kVideoScaner | kLocal | kShown, 38, 38},
      {Split::kVideoScaner | kLocal, 39, 40},
      {Split::kVideoScaner, 41, 41},
      {Split::kVideoScaner | kLocal | kRemote | kShown, 1, 1},
      {Split::kVideoScaner | kLocal | kRemote, 43, 44},
  };
  for (const Case& c : cases) {
    Split split;
    split.modifyConferenceDataWithAdd_WithRemove(c.onShow, 0);
    EXPECT_EQ(split.showsplit(true), c.firstShow) << c.onShow;
    EXPECT_EQ(split.showsplit(), c.later) << c.onShow;
  }
}

TEST(ConfSplitScreenContextTest, SharedContentReplacesTheOtherAndVideosTravelTogether) {
  Split split;
  split.modifyConferenceDataWithAdd_WithRemove(Split::kVideos, 0);
  split.modifyConferenceDataWithAdd(Split::kWhiteBoard);
  split.modifyConferenceDataWithAdd(Split::kDocument);
  EXPECT_EQ(split.conferenceData(), Split::kVideos | Split::kDocument);
  split.modifyConferenceDataWithAdd(0);
  EXPECT_EQ(split.conferenceData(), Split::kVideos);
  split.modifyConferenceDataWithAdd_WithRemove(0, Split::kVideos);
  EXPECT_TRUE(split.hasNoVideoData());
  EXPECT_FALSE(split.hasShowLocalVideo());
}

TEST(ConfScreenLayoutsTest, EachScreenTypeTakesItsLayoutAndTheVideoColumnKeepsItsShare) {
  struct Case {
    std::vector<int> types;
    int layout;
    bool idle;
    bool share;
  };
  const std::vector<Case> cases = {
      {{1, 7, 8, 9, 10, 18, 21, 37, 38, 40, 43, 44}, 3, false, true},
      {{2, 16, 19}, 0, true, false},
      {{3, 17, 39, 41}, 2, false, false},
      {{4, 5, 6, 11, 20}, 1, false, false},
      {{0, 12, 42, 99}, 0, false, false},
  };
  for (const Case& c : cases) {
    for (int type : c.types) {
      const ConfScreenLayouts::Choice choice = ConfScreenLayouts::choiceForScreenType(type);
      EXPECT_EQ(choice.layout, c.layout) << type;
      EXPECT_EQ(choice.idle, c.idle) << type;
      EXPECT_EQ(choice.hasShareData, c.share) << type;
    }
  }
  // Videos beside shared content: the column is 0.611 of the content's height wide.
  const ConfScreenLayouts layouts(667, 375);
  EXPECT_DOUBLE_EQ(layouts.layout(3)[0].size.width * 667, (375 - 44) * ConfScreenLayouts::kVideoColumnShare);
  EXPECT_DOUBLE_EQ(layouts.layout(3)[1].origin.x, layouts.layout(3)[0].size.width);
  EXPECT_DOUBLE_EQ(layouts.layout(3)[1].size.width, 1 - layouts.layout(3)[0].size.width);
  EXPECT_EQ(layouts.layout(1)[0], (oskit::ui::CGRect{{0, 0}, {1, 1}}));
  EXPECT_EQ(layouts.layout(2)[1], (oskit::ui::CGRect{{0, 0}, {1, 1}}));
}

using namespace conference_screen_meeting;
using ConferenceScreenLayoutTest = ConferenceScreenMeeting;

constexpr int64_t kWhiteBoardModule = 2, kScannerModule = 12, kNoModule = 0;

TEST_F(ConferenceScreenLayoutTest, SharedContentSitsBesideTheVideosAndTheWhiteBoardGoesFullScreenByADoubleTap) {
  ConferenceViewController* conference = createdAndJoined();
  ASSERT_NE(conference, nullptr);
  ASSERT_EQ(conference->screenSplitCount(), 4);
  const double column = (375 - 44) * ConfScreenLayouts::kVideoColumnShare;

  // The presenter shares a whiteboard: videos on the left, the whiteboard on the right.
  conference->IVideoSubscribe_showLocalVideo(true);
  pumpFor(2000);
  conference->TbConfNotification_showModule_hasSynchr_closeAllDocs(kWhiteBoardModule, true, true);
  pumpFor(500);
  EXPECT_EQ(conference->screenSplitCount(), 1);
  EXPECT_DOUBLE_EQ(conference->videoRect().size.width, column);
  EXPECT_DOUBLE_EQ(conference->whiteBoardRect().origin.x, column);
  EXPECT_DOUBLE_EQ(conference->whiteBoardRect().size.width, 667 - column);
  EXPECT_DOUBLE_EQ(conference->whiteBoardRect().size.height, 331);
  EXPECT_TRUE(conference->videoManager()->videoContainer()->hasShareData());
  std::shared_ptr<oskit::ui::UIView> board = ZAVudeRiv::shareInstance().wbUIModuleKit()->whiteBoardView();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->frame(), conference->whiteBoardRect());
  auto shared = DrawScreen("conference_whiteboard_shared");
  ASSERT_TRUE(shared);
  // The own camera's picture in the video column, then the whiteboard's own ground.
  EXPECT_GT(At(*shared, column / 2, 200).blue(), 0.8) << "no camera picture in the video column";
  EXPECT_FALSE(Near(At(*shared, column + 100, 200), 0, 0, 0));
  EXPECT_LT(At(*shared, column + 100, 200).blue(), 0.5);

  // A module change while documents stay open under synchronisation changes nothing.
  oskit::LogCapture log;
  conference->TbConfNotification_showModule_hasSynchr_closeAllDocs(kNoModule, true, false);
  EXPECT_EQ(conference->screenSplitCount(), 1);
  // Reported again, the same type lays nothing out.
  conference->TbConfNotification_showModule_hasSynchr_closeAllDocs(kWhiteBoardModule, true, true);
  for (const std::string& line : log.messages()) EXPECT_EQ(line.find("screentype"), std::string::npos) << line;

  // A double tap on the whiteboard fills the content view with it; a second returns to the split.
  ASSERT_NE(conference->doubleTapGesture(), nullptr);
  EXPECT_EQ(conference->doubleTapGesture()->view(), board.get());
  conference->handleDoubleTap(*conference->doubleTapGesture());
  EXPECT_TRUE(conference->isFullScreen());
  EXPECT_EQ(board->frame(), conference->contentView()->bounds());
  conference->handleDoubleTap(*conference->doubleTapGesture());
  EXPECT_FALSE(conference->isFullScreen());
  EXPECT_EQ(board->frame(), conference->whiteBoardRect());
  EXPECT_DOUBLE_EQ(conference->whiteBoardRect().origin.x, column);

  // The video area asks for the whole content view, and gives it back.
  const std::shared_ptr<KVideoContainerView>& videos = conference->videoManager()->videoContainer();
  conference->KVideoManager_MaxScreen(true);
  EXPECT_EQ(videos->frame(), conference->contentView()->bounds());
  EXPECT_EQ(conference->contentView()->subviews().back(), videos);
  conference->KVideoManager_MaxScreen(false);
  EXPECT_EQ(videos->frame(), conference->videoRect());
  EXPECT_DOUBLE_EQ(videos->frame().size.width, column);

  // The scanner shared with every video off: the whiteboard area alone.
  conference->KVideoManager_SplitView(false);
  conference->TbConfNotification_showModule_hasSynchr_closeAllDocs(kScannerModule, true, true);
  EXPECT_EQ(conference->screenSplitCount(), 41);
  EXPECT_EQ(conference->whiteBoardRect(), (oskit::ui::CGRect{{0, 0}, {667, 331}}));
  EXPECT_EQ(conference->videoRect().size.width, 0);

  // Nothing shared and no video: the idle view comes back; videos bring the content view again.
  conference->TbConfNotification_showModule_hasSynchr_closeAllDocs(kNoModule, false, true);
  EXPECT_EQ(conference->screenSplitCount(), 2);
  EXPECT_NE(conference->defaultView()->superview(), nullptr);
  EXPECT_EQ(conference->contentView()->superview(), nullptr);
  // A later successful join (a rejoin) shows the state as it is, without adding the videos again.
  conference->TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(0, "", false);
  EXPECT_EQ(conference->screenSplitCount(), 2);
  EXPECT_FALSE(conference->splitContext().hasLocalOrRemoteVideoData());
  conference->KVideoManager_SplitView(true);
  EXPECT_EQ(conference->screenSplitCount(), 4);
  EXPECT_EQ(conference->defaultView()->superview(), nullptr);
  EXPECT_NE(conference->contentView()->superview(), nullptr);
}

TEST_F(ConferenceScreenLayoutTest, TheMobileNetworkWarningComesOncePerChangeAndOptionsSetTheBadge) {
  oskit::Reachability::shared().injectStatus(oskit::Reachability::Status::ReachableViaWiFi);
  ConferenceViewController* conference = createdAndJoined();
  ASSERT_NE(conference, nullptr);
  EXPECT_EQ(topAlert(), nullptr);
  oskit::Reachability::shared().injectStatus(oskit::Reachability::Status::ReachableViaWWAN);
  pumpFor(500);
  std::shared_ptr<oskit::ui::UIAlertController> warning = topAlert();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->message().value_or(""), "您现在使用的是运营商网络,继续使用视频可能产生超额流量费用");
  tapAction(*warning, "继续使用");
  pumpFor(500);
  // The same status again is no change.
  oskit::Reachability::shared().injectStatus(oskit::Reachability::Status::ReachableViaWWAN);
  pumpFor(500);
  EXPECT_EQ(topAlert(), nullptr);

  kit.setOption(R"({"showInvitedView":true})");
  EXPECT_TRUE(conference->confMenuContext()->showVideoCountLabel());
  kit.setOption(R"({"other":1})");
  EXPECT_FALSE(conference->confMenuContext()->showVideoCountLabel());
  oskit::Reachability::shared().injectStatus(std::nullopt);
}

}  // namespace conference_screen_layout_test
