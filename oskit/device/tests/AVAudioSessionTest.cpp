// The audio session's route, headset and interruption announcements, which the conference's
// audio module follows.
#include <gtest/gtest.h>

#include "oskit/device/AVAudioSession.h"
#include "oskit/foundation/NotificationCenter.h"

namespace {

using oskit::device::AVAudioSession;

// Records the route and interruption announcements of the shared session in the order they arrive,
// so a test can check both their count and their contents.
class AudioSessionEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& centre = oskit::NotificationCenter::defaultCenter();
        // The session is passed as the sender to listen to, and the fixture itself is the key
        // under which TearDown removes both observers.
        for (const char* name : {AVAudioSession::AVAudioSessionRouteChangeNotification,
                                 AVAudioSession::AVAudioSessionInterruptionNotification})
            centre.addObserver(this, std::string(name), &session, [this](const oskit::Notification& n) { heard.push_back(n); });
    }
    void TearDown() override
    {
        // The observers go first: their callback writes into this fixture, which is gone after the
        // test, and nothing the reset may announce is recorded. The session is shared by the whole
        // process, so its state must be cleared for the next test.
        oskit::NotificationCenter::defaultCenter().removeObserver(this);
        session.reset();
    }

    // A missing announcement makes at() throw, which fails the test instead of reading past the
    // end.
    int reasonOf(std::size_t i) const { return heard.at(i).userInfo[AVAudioSession::AVAudioSessionRouteChangeReasonKey].asInt(); }

    AVAudioSession& session = AVAudioSession::sharedInstance();
    std::vector<oskit::Notification> heard;
};

TEST_F(AudioSessionEvents, HeadsetPlugAndPullChangeTheRouteAndNameThePreviousOne)
{
    // This call makes the first announcement, a category change, so the plug and the pull follow
    // at indexes 1 and 2.
    ASSERT_TRUE(session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord,
                                    AVAudioSession::AVAudioSessionCategoryOptionDefaultToSpeaker, nullptr));
    EXPECT_EQ(session.currentRouteOutputs(), std::vector<std::string>{"Speaker"});
    session.plugHeadset();
    session.plugHeadset();  // already plugged: no second announcement
    EXPECT_EQ(session.currentRouteOutputs(), std::vector<std::string>{"Headphones"});
    session.pullHeadset();

    // Four calls changed or tried to change the route, but the repeated plug is silent, which
    // leaves three.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(reasonOf(0), AVAudioSession::AVAudioSessionRouteChangeReasonCategoryChange);
    EXPECT_EQ(reasonOf(1), AVAudioSession::AVAudioSessionRouteChangeReasonNewDeviceAvailable);
    // The previous route is the one in use just before the change: Speaker before the plug,
    // Headphones before the pull.
    EXPECT_EQ(heard[1].userInfo[AVAudioSession::AVAudioSessionRouteChangePreviousRouteKey].asString(), "outputs = (Speaker)");
    EXPECT_EQ(reasonOf(2), AVAudioSession::AVAudioSessionRouteChangeReasonOldDeviceUnavailable);
    EXPECT_EQ(heard[2].userInfo[AVAudioSession::AVAudioSessionRouteChangePreviousRouteKey].asString(), "outputs = (Headphones)");
    EXPECT_EQ(heard[2].sender, &session);
}

TEST_F(AudioSessionEvents, InterruptionsAreAnnouncedWithTheirTypeAndRefusedCategoriesStay)
{
    session.beginInterruption();
    session.endInterruption();
    ASSERT_EQ(heard.size(), 2u);
    // The type is 1 for the beginning and 0 for the end.
    EXPECT_EQ(heard[0].userInfo[AVAudioSession::AVAudioSessionInterruptionTypeKey].asInt(), 1);
    EXPECT_EQ(heard[1].userInfo[AVAudioSession::AVAudioSessionInterruptionTypeKey].asInt(), 0);

    session.refuseCategoryChanges(std::string("busy"));
    std::string error;
    EXPECT_FALSE(session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord, 8, &error));
    EXPECT_EQ(error, "busy");
    // No category was set before the refusal, so it is still empty and the output is still the
    // receiver.
    EXPECT_EQ(session.category(), "");
    EXPECT_EQ(session.currentRouteOutputs(), std::vector<std::string>{"Receiver"});
}

}  // namespace
