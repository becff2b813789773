// The meeting window's video area against a recording video kit: split types from the number of
// other participants, the first participant's pane and its placeholder, the grid, full screen by
// double tap and what pauses and resumes with it.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZULPro/view/Meeting/tests/RecordingVideoKit.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoManager.h"
#include "ZULPro/view/Meeting/video/XJ_VDefaultView.h"
#include "oskit/ui/UIApplication.h"

namespace xj_video_test {

using oskit::ui::CGRect;

// Only the uid and the name made from it differ between users; the remaining fields are zero or
// empty.
std::shared_ptr<TBUserInfo> user(uint16_t uid)
{
    return TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
        uid, 0, 0, 0, "user " + std::to_string(uid), 0, "");
}

struct RecordingDelegate : XJ_KVideoManagerDelegate {
    std::vector<bool> mutes;
    std::vector<uint64_t> tips;
    void KVideoManager_LocalVideoMute(bool muted) override { mutes.push_back(muted); }
    void KVideoManager_ShowTip(uint64_t kind) override { tips.push_back(kind); }
};

// The tests call the manager's video callbacks as the kit would, then compare the container's
// panes with the text lines the recording kit kept, such as "bind 7/3" for user 7 on channel 3.
class XJ_KVideoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setVideoManagerdelegate(delegate);
        container().setFrame({0, 0, 600, 400});
    }

    XJ_KVideoContainerView& container() { return *manager.videoContainer(); }
    // The layout is marked as needed first, because layoutIfNeeded does nothing for a view that
    // has no layout pending.
    void layout()
    {
        container().setNeedsLayout();
        container().layoutIfNeeded();
    }
    // Also false when the user has no pane at all, so a false answer says something about the
    // placeholder only where the pane is known to exist.
    bool hasPlaceholder(uint16_t uid)
    {
        auto pane = container().findSupportView(uid);
        return pane && pane->viewWithTag(XJ_VDefaultView::kPlaceholderTag) != nullptr;
    }
    // Searches from the end, so the latest configuration counts. An empty result means none was
    // sent and matches no expected text.
    std::string lastConfig() const
    {
        for (auto call = kit.calls.rbegin(); call != kit.calls.rend(); ++call) {
            if (call->rfind("config ", 0) == 0) return *call;
        }
        return "";
    }

    // Declared before the manager, which gets its address through the lambda. Members are
    // destroyed in reverse order, so the kit outlives the manager.
    RecordingVideoKit kit;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    XJ_KVideoManager manager{{0, 0, 600, 400}, [this] { return &kit; }};
};

TEST_F(XJ_KVideoManagerTest, TheOthersCountedGiveTheSplitTypeAndWhetherThePictureFollowsThePhone)
{
    struct Case {
        int64_t others;
        uint64_t split;
        bool followsPhone;
    };
    // 9 others is beyond the grid: the type stays that of the count before (4 others).
    for (const Case& c : {Case{0, 1, true}, Case{1, 2, true}, Case{2, 3, false}, Case{3, 3, false},
                          Case{4, 4, false}, Case{9, 4, false}}) {
        // Each count's own calls only: an earlier count's split must not answer for this one.
        kit.calls.clear();
        // The count is set one too high and a leave brings it down, since it is the leave that
        // makes the manager work out the split: 3 set, one gone, 2 others, split 3. User 900 never
        // joined and has no pane, so nothing but the count changes.
        manager.setUserCount(c.others + 1);
        manager.TBUIVideoDelegate_OnUserLeft_DisplayName(user(900), "gone");
        EXPECT_EQ(manager.userCount(), c.others);
        EXPECT_EQ(container().videoSplitType(), c.split) << c.others << " others";
        EXPECT_EQ(lastConfig(), std::string("config {\"bIsMonitorOriention\":") + (c.followsPhone ? "true" : "false") + "}")
            << c.others << " others";
        // The list was cleared at the start of the round, so the split is sent again even when the
        // type stays the same, as with 9 others.
        EXPECT_TRUE(kit.called("split " + std::to_string(c.split)));
    }
}

TEST_F(XJ_KVideoManagerTest, OnlyTheFirstParticipantGetsAPaneWhosePlaceholderGoesWhenItsVideoOpens)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(8), "Carol");
    ASSERT_EQ(container().arrSupportViews().size(), 1u);
    EXPECT_EQ(container().arrSupportViews().front()->uid(), 7);
    // Carol is counted although she gets no pane, so the split still follows the number of people
    // present.
    EXPECT_EQ(manager.userCount(), 2);
    EXPECT_TRUE(hasPlaceholder(7));

    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    EXPECT_FALSE(hasPlaceholder(7));
    EXPECT_EQ(container().findSupportView(7)->channelID(), 3);
    EXPECT_TRUE(kit.called("bind 7/3"));
    EXPECT_TRUE(kit.called("play 7/3"));
    // Carol has no pane: her video is not bound anywhere.
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(8), 4);
    EXPECT_FALSE(kit.called("bind 8/4"));

    manager.TBUIVideoDelegate_UserVideoClose_Channel(user(7), 3);
    EXPECT_TRUE(kit.called("stop 7/3"));
    EXPECT_TRUE(kit.called("unbind 7/3"));
    EXPECT_TRUE(hasPlaceholder(7));
    // Channel 0 marks a pane without video. The pane itself stays for when the video opens again.
    EXPECT_EQ(container().findSupportView(7)->channelID(), 0);
}

TEST_F(XJ_KVideoManagerTest, TheOldChannelsLateCloseLetsOnlyItGoAndLeavesTheReopenedVideoShown)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    // The same user's video opens on a new channel with no close in between, so the manager has to
    // unbind channel 3 itself.
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 4);
    EXPECT_TRUE(kit.called("unbind 7/3")) << "the reopened video lets the old one go";
    kit.calls.clear();
    manager.TBUIVideoDelegate_UserVideoClose_Channel(user(7), 3);
    // The close is matched by channel as well as by user. The pane now holds channel 4, so a close
    // for 3 must not reach the kit, or it would end the new picture.
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_EQ(container().findSupportView(7)->channelID(), 4);
    EXPECT_FALSE(hasPlaceholder(7));

    manager.TBUIVideoDelegate_UserVideoClose_Channel(user(7), 4);
    EXPECT_TRUE(kit.called("unbind 7/4"));
    EXPECT_EQ(container().findSupportView(7)->channelID(), 0);
    EXPECT_TRUE(hasPlaceholder(7));
}

TEST_F(XJ_KVideoManagerTest, TheHostsAreaHoldsNoRemotePaneAndStillLaysOutWithOneOtherCounted)
{
    // Set before the join, because the join is where it is decided whether the participant gets a
    // pane.
    manager.setIsCreator(true);
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    EXPECT_TRUE(container().arrSupportViews().empty());
    EXPECT_EQ(container().videoSplitType(), 2u);
    layout();
    // The split type is the one for two pictures, yet there is no remote pane to lay out, so the
    // own pane takes the whole area and not the corner.
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{0, 0, 600, 400}));
}

TEST_F(XJ_KVideoManagerTest, InATwoByTwoGridTheRemotePaneTakesTheTopLeftCellAndTheOwnPaneTheNext)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    // Three set and one gone leaves two others, which gives the grid although only Bob really
    // joined.
    manager.setUserCount(3);
    manager.TBUIVideoDelegate_OnUserLeft_DisplayName(user(900), "gone");
    ASSERT_EQ(container().videoSplitType(), 3u);
    kit.calls.clear();
    layout();
    // A cell is half the width, 600 / 2 = 300, and square; its height does not come from the
    // area's 400.
    EXPECT_EQ(container().findSupportView(7)->frame(), (CGRect{0, 0, 300, 300}));
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{300, 0, 300, 300}));
    EXPECT_TRUE(kit.called("scale 7/3 2"));
}

TEST_F(XJ_KVideoManagerTest, WithOneOtherTheRemoteFillsTheAreaAndTheOwnPaneIsAThumbnailInTheCorner)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    layout();
    EXPECT_EQ(container().findSupportView(7)->frame(), (CGRect{0, 0, 600, 400}));
    const double w = 600 / 3.5;
    // The width is 600 / 3.5, about 171.4, and the height keeps the area's proportions, about
    // 114.3. With a margin of 10 the thumbnail starts at about x 418.6.
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{600 - w - 10, 10, w, w * 400 / 600}));
    // The last subview is drawn on top. In any other place the remote picture, which fills the
    // area, would cover the thumbnail.
    EXPECT_EQ(container().subviews().back(), container().localSupportView());
    EXPECT_TRUE(kit.called("scale 7/3 3"));
}

TEST_F(XJ_KVideoManagerTest, DoubleTapTogglesFullScreenFromTwoPanesOnAndPausesTheOthers)
{
    // Alone in the meeting: a double tap has nothing to enlarge.
    manager.addLocalVideo();
    layout();
    container().localSupportView()->doubleTapped();
    EXPECT_FALSE(container().hasViewFullScreen());

    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    layout();
    kit.calls.clear();
    container().localSupportView()->doubleTapped();
    EXPECT_TRUE(container().hasViewFullScreen());
    EXPECT_TRUE(container().localSupportView()->bFullScreen());
    EXPECT_EQ(container().localSupportView()->frame(), (CGRect{0, 0, 600, 400}));
    // The whole list is compared, so entering full screen must send these two calls, in this
    // order, and nothing more.
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"split 1", "pause 7/3"}));

    // A video that opens meanwhile waits, paused.
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 5);
    EXPECT_EQ(kit.calls.back(), "pause 7/5");

    kit.calls.clear();
    container().localSupportView()->doubleTapped();
    EXPECT_FALSE(container().hasViewFullScreen());
    EXPECT_TRUE(kit.called("split 2"));
    // What resumes is the channel the pane holds now, 5, and not channel 3, which was paused on
    // entering.
    EXPECT_TRUE(kit.called("resume 7/5"));
}

TEST_F(XJ_KVideoManagerTest, AClosedVideosPaneShowsItsPlaceholderAndADoubleTapDoesNotEnlargeIt)
{
    manager.addLocalVideo();
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    layout();
    manager.TBUIVideoDelegate_UserVideoClose_Channel(user(7), 3);
    layout();
    auto bob = container().findSupportView(7);
    ASSERT_NE(bob, nullptr);
    // The pane is still in the container after its video closed, so the double tap lands on a pane
    // on show and it is the missing video that stops it.
    ASSERT_EQ(bob->superview(), &container());
    EXPECT_TRUE(hasPlaceholder(7));
    bob->doubleTapped();
    EXPECT_FALSE(container().hasViewFullScreen());
    EXPECT_FALSE(bob->bFullScreen());
}

TEST_F(XJ_KVideoManagerTest, ALeaveThatChangesTheSplitEndsFullScreenAndResumesTheVideos)
{
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(7), "Bob");
    manager.TBUIVideoDelegate_OnUserJoined_DisplayName(user(8), "Carol");
    manager.TBUIVideoDelegate_UserVideoOpen_Channel(user(7), 3);
    // A third participant leaves: two others remain, in a grid.
    manager.setUserCount(3);
    manager.TBUIVideoDelegate_OnUserLeft_DisplayName(user(900), "gone");
    ASSERT_EQ(container().videoSplitType(), 3u);
    layout();
    // It is Bob's pane that fills the screen, so the leave below is that of somebody not shown at
    // that moment.
    container().findSupportView(7)->doubleTapped();
    ASSERT_TRUE(container().hasViewFullScreen());
    kit.calls.clear();

    // One other remains and the split goes from 3 to 2. The grid that full screen was entered from
    // no longer exists, so full screen ends with it.
    manager.TBUIVideoDelegate_OnUserLeft_DisplayName(user(8), "Carol");
    EXPECT_FALSE(container().hasViewFullScreen());
    EXPECT_FALSE(container().findSupportView(7)->bFullScreen());
    EXPECT_TRUE(kit.called("resume 7/3"));
}

TEST_F(XJ_KVideoManagerTest, TheOwnCameraIsToldToTheScreenAndUnboundWhenItGoesOff)
{
    manager.addLocalVideo();
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(5, 1);
    // The own pane takes its uid from the camera callback, which is why the placeholder is looked
    // up under 5 further down.
    EXPECT_EQ(container().localSupportView()->uid(), 5);
    manager.TBUIVideoDelegate_LocalCameraDisable_Channel(5, 1);
    // The screen is told whether the video is muted, so switching the camera on gives false and
    // switching it off gives true.
    EXPECT_EQ(delegate->mutes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(kit.called("bind local"));
    EXPECT_TRUE(kit.called("unbind local"));
    EXPECT_TRUE(hasPlaceholder(5));
    manager.TBUIVideoDelegate_ShowTip(4);
    EXPECT_EQ(delegate->tips, (std::vector<uint64_t>{4}));
}

TEST_F(XJ_KVideoManagerTest, TheOwnPictureFillsItsPaneAtTheCamerasAspectAndTurnsWithTheStatusBar)
{
    auto& app = oskit::ui::UIApplication::sharedApplication();
    app.setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::landscapeRight);
    manager.setVideoResolution(2);
    // A plain view takes the place of the camera picture, since the pane sizes the view added to
    // it.
    const auto& own = container().localSupportView();
    auto video = std::make_shared<oskit::ui::UIView>();
    own->addSubview(video);
    own->setFrame({0, 0, 300, 300});
    own->layoutIfNeeded();
    // 640 × 480 in a square pane: full height, cut evenly at both sides.
    EXPECT_EQ(video->frame(), (CGRect{-50, 0, 400, 300}));
    // The scale is 300 / 480 = 0.625, which makes the picture 400 wide. Without clipping, 50
    // points on either side would spill over the neighbouring panes.
    EXPECT_TRUE(own->clipsToBounds());

    app.setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::portrait);
    // Turning the status bar swaps width and height by itself, without setVideoResolution being
    // called again. The scale stays 0.625, and the 50 points cut off move to top and bottom.
    EXPECT_EQ(own->videoResolution(), (oskit::ui::CGSize{480, 640}));
    own->setNeedsLayout();
    own->layoutIfNeeded();
    EXPECT_EQ(video->frame(), (CGRect{0, -50, 300, 400}));
    // The application object is shared, so the portrait orientation must not stay behind for later
    // tests.
    app.reset();
}

}  // namespace xj_video_test
