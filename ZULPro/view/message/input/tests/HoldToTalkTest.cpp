// Hold-to-talk in voice mode: press, slide and release on the record button; the recorder's
// outcomes as notices; calls, the background and cancelled gestures never send.
#include "ChatInputFixture.h"
#include "oskit/ui/UIControl.h"

namespace {

using oskit::device::CTCall;
using oskit::device::CTCallCenter;
using oskit::ui::UIControlEventTouchDown;
using oskit::ui::UIControlEventTouchUpInside;
using oskit::ui::UIGestureRecognizerState;

class HoldToTalk : public ChatInputFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before the panel is made. A failed ASSERT in SetUp
        // keeps the test body from running, so each test can rely on voice mode and a visible
        // record button.
        ChatInputFixture::SetUp();
        makePanel();
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(*panel->mTextSoundButton()));
        ASSERT_EQ(panel->mInputMode(), DetailChatToolView::voiceMode);
        ASSERT_FALSE(panel->recordButton()->isHidden());
    }

    // Actions are sent straight to the button instead of through a simulated touch, so release()
    // still reaches the panel although press() leaves the button disabled.
    void press() { panel->recordButton()->sendActionsForControlEvents(UIControlEventTouchDown); }
    void release() { panel->recordButton()->sendActionsForControlEvents(UIControlEventTouchUpInside); }
    // The finger at a point of the screen while the slide gesture runs.
    void slide(UIGestureRecognizerState state, double y)
    {
        // Only the height matters to the tests. On a screen 667 high the bottom quarter begins at
        // 667 * 0.75 = 500.25, so 300 lies in the cancel area and 640 or 650 does not.
        panel->mPanGestureRecognizer()->fire(state, {100, y});
    }
    std::string tip() { return panel->recoderControl()->mRecordTipLabel_()->text(); }
    double hudAlpha() { return panel->recoderControl()->mRecordInProgressView()->alpha(); }
    // Decided by opacity alone: a background that is not fully transparent counts.
    bool tipOnRed() { return panel->recoderControl()->mRecordTipLabel_()->backgroundColor()->alpha() > 0; }
};

TEST_F(HoldToTalk, ReleasedAfterFiveSecondsTheClipGoesToTheOwner)
{
    press();
    EXPECT_TRUE(panel->mIsRecording());
    EXPECT_FALSE(panel->recordButton()->isEnabled());
    EXPECT_EQ(owner->locks, 1);
    EXPECT_EQ(hudAlpha(), 1);
    EXPECT_EQ(tip(), "Slide up to cancel");
    press();  // a second finger starts nothing
    settle(2500);
    EXPECT_GT(panel->recoderControl()->shownLevelIndex(), 0u);  // the tone is loud
    settle(2500);
    EXPECT_EQ(panel->recoderControl()->mRecordTimeLabel_()->text(), "0:05");
    EXPECT_EQ(panel->recoderControl()->shownLevelIndex(), 0u);  // and then it is over
    release();
    settle();
    ASSERT_EQ(owner->sentSounds.size(), 1u);
    const auto& [fileName, guid] = owner->sentSounds[0];
    EXPECT_TRUE(std::filesystem::exists(uploads() + "/" + guid + "_" + fileName));
    EXPECT_EQ(hudAlpha(), 0);
    EXPECT_EQ(owner->unlocks, 1);
    // After a sent clip the button stays disabled for a while and comes back within the next 500
    // ms. After a cancel it is usable at once, as the later tests check.
    EXPECT_FALSE(panel->recordButton()->isEnabled());
    settle(500);
    EXPECT_TRUE(panel->recordButton()->isEnabled());
}

TEST_F(HoldToTalk, TooShortShowsItsNoticeAndFades)
{
    press();
    settle(300);
    release();
    settle();
    EXPECT_TRUE(owner->sentSounds.empty());
    EXPECT_EQ(tip(), "Message too short");
    EXPECT_TRUE(tipOnRed());
    // The two waits pin the limit to the millisecond: still opaque after 499, gone after 500.
    settle(499);
    EXPECT_EQ(hudAlpha(), 1);  // readable for half a second
    settle(1);
    EXPECT_EQ(hudAlpha(), 0);
    EXPECT_GE(owner->unlocks, 1);
}

TEST_F(HoldToTalk, SlidingUpArmsTheCancelAndReleasingThereDiscards)
{
    press();
    settle(2000);
    slide(UIGestureRecognizerState::changed, 300);  // above the bottom quarter of 667
    EXPECT_EQ(tip(), "Release to cancel");
    EXPECT_TRUE(tipOnRed());
    slide(UIGestureRecognizerState::changed, 640);
    EXPECT_EQ(tip(), "Slide up to cancel");
    EXPECT_FALSE(tipOnRed());
    // Arms the cancel again and holds on, for five seconds in all. The clip is then long enough to
    // be sent, so the empty list below comes from the cancel and not from a short recording.
    slide(UIGestureRecognizerState::changed, 300);
    settle(3000);
    slide(UIGestureRecognizerState::ended, 300);
    settle();
    EXPECT_TRUE(owner->sentSounds.empty());
    EXPECT_EQ(tip(), "You've canceled sending");
    EXPECT_TRUE(panel->recordButton()->isEnabled());

    press();
    settle(2000);
    // No release() is needed here: the end of the gesture finishes the recording by itself, and
    // its position decides between sending and discarding.
    slide(UIGestureRecognizerState::ended, 650);  // released in the bottom quarter: sent
    settle();
    EXPECT_EQ(owner->sentSounds.size(), 1u);
}

TEST_F(HoldToTalk, InterruptedRecordingsAreNeverSent)
{
    struct Interruption {
        const char* name;
        std::function<void()> interrupt;
    };
    const Interruption interruptions[] = {
        {"incoming call", [] { CTCallCenter::simulateCallEvent({"1", CTCall::CTCallStateIncoming}); }},
        {"ended call", [] { CTCallCenter::simulateCallEvent({"1", CTCall::CTCallStateDisconnected}); }},
        {"background", [] { oskit::NotificationCenter::defaultCenter().post(oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification); }},
        {"cancelled gesture", [this] { slide(UIGestureRecognizerState::cancelled, 640); }},
    };
    // All rounds share one panel and one owner, so each round must leave the button ready for the
    // next press. Nothing clears sentSounds, so a clip sent by an earlier round, even by its late
    // release, fails the following one.
    for (const auto& interruption : interruptions) {
        press();
        settle(59'500);  // past 59 s, where a stop used to send whatever was asked
        CTCallCenter::simulateCallEvent({"2", CTCall::CTCallStateConnected});  // ignored
        settle();
        // Stops the test here if the connected call ended the recording, because the checks after
        // the interruption would then prove nothing.
        ASSERT_TRUE(panel->mIsRecording()) << interruption.name;
        interruption.interrupt();
        settle();
        EXPECT_FALSE(panel->mIsRecording()) << interruption.name;
        EXPECT_TRUE(owner->sentSounds.empty()) << interruption.name;
        EXPECT_EQ(tip(), "You've canceled sending") << interruption.name;
        EXPECT_TRUE(panel->recordButton()->isEnabled()) << interruption.name;
        release();  // the finger comes off afterwards
        settle(500);
    }
    std::size_t clips = 0;
    // The comparison adds 1 for each .m4a file. This also covers the release of the last round,
    // which no further round checks.
    for (const auto& entry : std::filesystem::directory_iterator(uploads())) clips += entry.path().extension() == ".m4a";
    EXPECT_EQ(clips, 0u);
}

TEST_F(HoldToTalk, HeldForSixtySecondsItStopsAndSendsWithTheNotice)
{
    press();
    settle(61'000);
    // The seconds are not carried into minutes, and the count stops at the limit although 61
    // seconds have passed.
    EXPECT_EQ(panel->recoderControl()->mRecordTimeLabel_()->text(), "0:60");
    EXPECT_EQ(owner->sentSounds.size(), 1u);
    EXPECT_EQ(tip(), "60 Seconds limited for recording");
    // The recording has already stopped and been sent, so lifting the finger must not send it
    // twice.
    release();
    settle(500);
    EXPECT_EQ(owner->sentSounds.size(), 1u);
}

TEST_F(HoldToTalk, RefusedStartLeavesVoiceInputUsable)
{
    // The device is shared by the whole process, so the flag has to be taken back before the
    // second press.
    oskit::device::AudioInputDevice::shared().refusesToRecord = true;
    press();
    EXPECT_FALSE(panel->mIsRecording());
    EXPECT_EQ(owner->locks, 1);
    // The lock is taken before the recorder is started, and a refused start has to give it back.
    EXPECT_EQ(owner->unlocks, 1);
    EXPECT_TRUE(panel->recordButton()->isEnabled());
    // No recorder display exists after a refused start, so tip() and hudAlpha() must not be used
    // at this point.
    EXPECT_FALSE(panel->recoderControl());
    release();
    settle(500);
    oskit::device::AudioInputDevice::shared().refusesToRecord = false;
    press();
    ASSERT_TRUE(panel->mIsRecording());
    settle(2000);
    release();
    settle();
    EXPECT_EQ(owner->sentSounds.size(), 1u);
}

TEST_F(HoldToTalk, LevelPictureFollowsTheLoudness)
{
    press();
    settle(100);
    // Safe to dereference because the press above started a recording. Levels are then set by
    // hand, with no wait before each check that would let the recorder's own readings replace
    // them.
    RecoderControl& hud = *panel->recoderControl();
    hud.showAnimation(-40);
    EXPECT_EQ(hud.shownLevelIndex(), 0u);
    hud.showAnimation(0);
    EXPECT_EQ(hud.shownLevelIndex(), 7u);
    release();
}

}  // namespace
