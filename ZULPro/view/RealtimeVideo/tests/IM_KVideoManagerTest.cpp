// The call screen's video area against a recording video kit: the peer's pane hidden until its
// video opens, the peer's picture filling the area with the own one as the corner thumbnail, the
// own picture filling it when the peer's closes, and a rejoining peer keeping one pane.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZULPro/view/Meeting/tests/RecordingVideoKit.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoManager.h"

namespace im_video_test {

using oskit::ui::CGRect;

// Everything but the uid is fixed, so calls with the same number stand for the same peer,
// whichever event they are passed to.
std::shared_ptr<TBUserInfo> peer(uint16_t uid)
{
    return TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
        uid, 0, 0, 0, "peer", 0, "");
}

// Writes down what the manager reports as plain text, in order of arrival, so that a test can
// compare the whole history at once and notice a missing, repeated or misplaced report.
struct CallScreenStandIn : IM_KVideoManagerDelegate {
    std::vector<std::string> heard;
    // The argument is a mute flag: switching the camera on arrives as false and is noted as
    // "camera on".
    void KVideoManager_LocalVideoMute(bool muted) override { heard.push_back(muted ? "camera off" : "camera on"); }
    void VideoManager_UserJoined(uint16_t uid) override { heard.push_back("joined " + std::to_string(uid)); }
    void VideoManager_UserLeft(uint16_t uid) override { heard.push_back("left " + std::to_string(uid)); }
};

class IM_KVideoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setVideoManagerdelegate(&screen);
        container().setFrame({0, 0, 350, 600});
    }
    XJ_KVideoContainerView& container() { return *manager.videoContainer(); }
    // Marks the container first, so that a layout pass runs even when the step before it asked for
    // none.
    void layout()
    {
        container().setNeedsLayout();
        container().layoutIfNeeded();
    }

    // The order of these three matters. Members are destroyed in reverse, so the manager goes
    // first, while the kit and the screen it was given pointers to still exist.
    RecordingVideoKit kit;
    CallScreenStandIn screen;
    // The kit is handed over as a function that returns it. The container's 350 by 600 is the base
    // of the frames expected below.
    IM_KVideoManager manager{{0, 0, 350, 600}, [this] { return &kit; }};
};

TEST_F(IM_KVideoManagerTest, ThePeersPaneIsHiddenUntilItsVideoOpensAndThenFillsTheAreaUnderTheOwnThumbnail)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 1);
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    ASSERT_EQ(container().arrSupportViews().size(), 1u);
    // Holds the pane itself, so the checks after the open prove that the pane made at the join is
    // the one shown, not a second one.
    const auto pane = container().arrSupportViews().front();
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"camera on", "joined 7"}));

    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 3);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_FALSE(container().hasViewFullScreen());
    // Recorded calls name a stream as uid/channel: 7/3 is peer 7 on channel 3.
    EXPECT_TRUE(kit.called("play 7/3"));
    EXPECT_FALSE(kit.called("pause 7/3"));
    EXPECT_TRUE(kit.called("scale 7/3 3"));
    layout();
    EXPECT_EQ(pane->frame(), (CGRect{0, 0, 350, 600}));
    // Flush in the corner, the container's aspect.
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{250, 0, 100, 100.0 * 600 / 350}));
}

TEST_F(IM_KVideoManagerTest, WhenThePeersVideoClosesTheOwnVideoFillsTheAreaAndComesBackToTheCornerOnReopen)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 1);
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 3);
    layout();
    // Forgets the calls made while opening, so that the ones found below can come from the close
    // alone.
    kit.calls.clear();

    manager.TBUIVideoDelegate_UserVideoClose_Channel(peer(7), 3);
    const auto& own = container().localSupportView();
    EXPECT_TRUE(container().hasViewFullScreen());
    EXPECT_TRUE(own->bFullScreen());
    // No layout() comes before this check: the close itself has to leave the own pane at full
    // size.
    EXPECT_EQ(own->frame(), (CGRect{0, 0, 350, 600}));
    EXPECT_TRUE(container().arrSupportViews().front()->isHidden());
    EXPECT_TRUE(kit.called("split 1"));
    EXPECT_TRUE(kit.called("stop 7/3"));

    // The reopening uses channel 4, not 3, as a peer may return on another channel and must still
    // get the large picture.
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 4);
    layout();
    EXPECT_FALSE(container().hasViewFullScreen());
    EXPECT_EQ(container().arrSupportViews().front()->frame(), (CGRect{0, 0, 350, 600}));
    EXPECT_EQ(own->frame().origin.y, 0);
    // The exact corner frame is checked in the first test; here it is enough that the own pane is
    // back at the top and narrower than the area.
    EXPECT_LT(own->frame().size.width, 350);
}

TEST_F(IM_KVideoManagerTest, WhenThePeersEnlargedVideoClosesTheOwnVideoFillsTheArea)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 1);
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 3);
    layout();
    const auto peerPane = container().findSupportView(7);
    // Enlarging by double tap sets the same flag that the own pane gets when it takes over, so the
    // close has to move it from one pane to the other.
    peerPane->doubleTapped();
    ASSERT_TRUE(peerPane->bFullScreen());

    manager.TBUIVideoDelegate_UserVideoClose_Channel(peer(7), 3);
    layout();
    EXPECT_TRUE(peerPane->isHidden());
    // Checked by itself because hasViewFullScreen() would also be true if the closed pane had kept
    // its flag while hidden.
    EXPECT_FALSE(peerPane->bFullScreen());
    EXPECT_TRUE(container().hasViewFullScreen());
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{0, 0, 350, 600}));
    // The last subview is drawn on top, so the own picture cannot end up beneath the pane that was
    // enlarged before.
    EXPECT_EQ(container().subviews().back(), container().localSupportView());
}

TEST_F(IM_KVideoManagerTest, APeerWhoRejoinsKeepsOnePaneAndLeavingIsToldToTheScreen)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_OnUserLeft_DisplayName(peer(7), "Bob");
    EXPECT_TRUE(container().arrSupportViews().empty());
    // Two joins without a leave between them: the pane count stays at one, yet the screen is told
    // of both, which gives the four entries below.
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    EXPECT_EQ(container().arrSupportViews().size(), 1u);
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"joined 7", "left 7", "joined 7", "joined 7"}));
}

TEST_F(IM_KVideoManagerTest, APeerWhoRejoinsWhileItsVideoShowsHasItUnboundFromTheReplacedPane)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 3);
    // Keeps the old pane alive past its replacement, so that its identity and its superview can
    // still be examined.
    const auto oldPane = container().findSupportView(7);
    ASSERT_TRUE(kit.called("bind 7/3"));
    kit.calls.clear();

    // The same uid joins again (its connection came back) before any word of it leaving.
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    // The old stream has to be stopped and unbound under its own channel, 3, before the pane it
    // was drawn in is dropped.
    EXPECT_TRUE(kit.called("stop 7/3"));
    EXPECT_TRUE(kit.called("unbind 7/3"));
    ASSERT_EQ(container().arrSupportViews().size(), 1u);
    EXPECT_NE(container().arrSupportViews().front(), oldPane);
    EXPECT_EQ(oldPane->superview(), nullptr);

    // Its video reopens in the new pane.
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 4);
    EXPECT_TRUE(kit.called("bind 7/4"));
    EXPECT_FALSE(container().arrSupportViews().front()->isHidden());
}

// The peer comes back under the same uid: the old channel's close, arriving after the video has
// reopened on a new one, leaves the new pane alone, and the one peer is counted once.
TEST_F(IM_KVideoManagerTest, TheOldChannelsLateCloseLeavesTheBackPeersVideoShownAndItIsCountedOnce)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 1);
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 3);
    // Both repeated joins come while the peer is already known; counting joins instead of uids
    // would give three users here.
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(peer(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(peer(7), 4);
    kit.calls.clear();

    // The close names channel 3 while the pane is on 4. Matching by uid alone would hide a picture
    // that is running.
    manager.TBUIVideoDelegate_UserVideoClose_Channel(peer(7), 3);
    layout();
    const auto pane = container().findSupportView(7);
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->channelID(), 4);
    EXPECT_FALSE(kit.called("stop 7/4"));
    EXPECT_FALSE(container().hasViewFullScreen());
    EXPECT_EQ(pane->frame(), (CGRect{0, 0, 350, 600}));
    // The own camera is on, so a count of 1 shows that the own side is left out of it, while the
    // split type is 2.
    EXPECT_EQ(manager.userCount(), 1);
    EXPECT_EQ(container().videoSplitType(), 2u);

    // Its leaving is counted once too: nobody is left.
    manager.TBUIVideoDelegate_OnUserLeft_DisplayName(peer(7), "Bob");
    EXPECT_EQ(manager.userCount(), 0);
}

TEST_F(IM_KVideoManagerTest, TheOwnPaneIsHiddenAndUnboundWhileTheOwnCameraIsOff)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 2);
    // Both camera changes are followed on this one pane: it is hidden and shown again.
    const auto& own = container().localSupportView();
    ASSERT_FALSE(own->isHidden());
    manager.TBUIVideoDelegate_LocalCameraDisable_Channel(1, 2);
    EXPECT_TRUE(own->isHidden());
    EXPECT_TRUE(kit.called("unbind local"));
    EXPECT_EQ(screen.heard.back(), "camera off");
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 2);
    EXPECT_FALSE(own->isHidden());
}

TEST_F(IM_KVideoManagerTest, TheOwnCameraComingOnBindsTheOwnVideoByItself)
{
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(1, 2);
    // No peer has joined and no layout has been asked for, so the camera report is the sole cause
    // of the binding.
    EXPECT_TRUE(kit.called("bind local"));
    // The second argument of the camera report is the channel, and the own pane has to take it
    // over.
    EXPECT_EQ(container().localSupportView()->channelID(), 2);
    EXPECT_FALSE(container().localSupportView()->isHidden());
}

}  // namespace im_video_test
