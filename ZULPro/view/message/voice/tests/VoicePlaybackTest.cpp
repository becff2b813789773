/*
 * Checks the playing of voice clips: the events told to the delegate, the audio route, the
 * proximity sensor and the clean-up at the end. A test names the message through setCustomObject,
 * starts a clip and moves the virtual clock past its length, because the end of a clip is reported
 * only when the main queue advances. The route is read from the session's category: Playback
 * stands for the loudspeaker, PlayAndRecord for the earpiece.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VoiceFixture.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/UIDevice.h"

namespace {

using oskit::device::AVAudioPlayer;
using oskit::device::AVAudioSession;
using oskit::device::UIDevice;

// Records each event with the address of its message. The addresses serve only for comparison; the
// fixture keeps the messages alive.
class PlayerListener : public PlayerDelegate {
public:
    std::vector<std::pair<std::string, const Message*>> events;
    void recorderDidStartPlay(const std::shared_ptr<Message>& message) override { events.emplace_back("start", message.get()); }
    void recorderDidStopPlay(const std::shared_ptr<Message>& message) override { events.emplace_back("stop", message.get()); }
    void recorderDidFailPlay(const std::shared_ptr<Message>& message) override { events.emplace_back("fail", message.get()); }
};

// Holds two messages, so a test can tell which of two playbacks an event belongs to.
class VoicePlayback : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        manager->setPlayerDelegate(listener);
    }

    void TearDown() override
    {
        // The base class resets the manager first, while the player and the device it uses still
        // have their state.
        VoiceFixture::TearDown();
        AVAudioPlayer::reset();
        UIDevice::currentDevice().reset();
    }

    // A voice clip of the given seconds as the recorder writes them.
    static std::string clip(int seconds)
    {
        // Halves the tone's rate of 22,050 Hz to the 11,025 Hz at which the recorder writes. The
        // result may be empty, so the check below tests it before using it.
        const auto samples = oskit::device::AudioFileCodec::decodeMono(toneFile(seconds), 11025);
        const std::string path = uploads() + "/clip" + std::to_string(seconds) + ".m4a";
        EXPECT_TRUE(samples && oskit::device::AudioFileCodec::encodeAacFile(*samples, path));
        return path;
    }

    // Plays the clip for the row's message.
    void play(const std::shared_ptr<Message>& message, const std::string& path)
    {
        // The message has to be set first, since the start event is sent from within playRecordUrl
        // and carries it.
        manager->setCustomObject(message);
        manager->playRecordUrl(path);
    }

    static const std::string& category() { return AVAudioSession::sharedInstance().category(); }

    std::shared_ptr<MultimediaManager> manager = MultimediaManager::sharedManager();
    std::shared_ptr<PlayerListener> listener = std::make_shared<PlayerListener>();
    std::shared_ptr<Message> first = std::make_shared<Message>();
    std::shared_ptr<Message> second = std::make_shared<Message>();
};

// Follows one clip of 2 seconds through 1000 + 1100 = 2100 ms, with the phone at the ear, away and
// at the ear again.
TEST_F(VoicePlayback, PlaysOnTheLoudspeakerMovesToTheEarpieceAtTheEarAndTellsTheEnd)
{
    UserConfig::sharedInstance()->setEarphoneMode(false);
    play(first, clip(2));
    EXPECT_EQ(listener->events, (decltype(listener->events){{"start", first.get()}}));
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayback);
    EXPECT_TRUE(AVAudioSession::sharedInstance().isActive());
    EXPECT_TRUE(UIDevice::currentDevice().isProximityMonitoringEnabled());

    UIDevice::currentDevice().setProximityState(true);
    EXPECT_TRUE(manager->proximity);
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
    oskit::MainQueue::advanceBy(1000);
    UIDevice::currentDevice().setProximityState(false);
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayback);
    // The phone is at the ear when the clip ends, so the return to Playback afterwards is a real
    // change of route.
    UIDevice::currentDevice().setProximityState(true);
    oskit::MainQueue::advanceBy(1100);

    // The end: the route follows the setting again, the sensor is let go.
    EXPECT_EQ(listener->events.back(), std::make_pair(std::string("stop"), static_cast<const Message*>(first.get())));
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(manager->proximity);
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayback);
    EXPECT_FALSE(AVAudioSession::sharedInstance().isActive());
    EXPECT_FALSE(UIDevice::currentDevice().isProximityMonitoringEnabled());

    // What came out of the loudspeaker is the clip.
    ASSERT_EQ(AVAudioPlayer::playedFiles().size(), 1u);
    const auto played = oskit::device::AudioFileCodec::decodeMono(AVAudioPlayer::playedFiles()[0]);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->sampleRate, 11025);
    // The tolerance leaves room for the padding that AAC encoding adds.
    EXPECT_NEAR(played->duration(), 2.0, 0.1);
    // The tone peaks at 16384. A floor of 12000 allows for lossy encoding but rules out silence or
    // a much quieter copy.
    EXPECT_GT(*std::max_element(played->mono.begin(), played->mono.end()), 12000);
}

// The sensor is not touched here: the setting alone picks the earpiece, and the route stays there
// after the clip has ended.
TEST_F(VoicePlayback, TheEarpieceSettingPlaysOnTheEarpieceThroughout)
{
    UserConfig::sharedInstance()->setEarphoneMode(true);
    play(first, clip(1));
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
    oskit::MainQueue::advanceBy(1100);
    EXPECT_EQ(listener->events.back().first, "stop");
    EXPECT_EQ(category(), AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
}

// Goes through three ways of cutting a clip short: another clip, a recording and an explicit stop.
// In none of them may the interrupted message hear "stop".
TEST_F(VoicePlayback, ANewPlaybackOrRecordingStopsTheRunningOneWithoutAStopEvent)
{
    const std::string path = clip(2);
    // Both playbacks use the same file, so only the message tells their events apart.
    play(first, path);
    play(second, path);
    EXPECT_EQ(listener->events, (decltype(listener->events){{"start", first.get()}, {"start", second.get()}}));
    oskit::MainQueue::advanceBy(2100);
    EXPECT_EQ(listener->events.back(), std::make_pair(std::string("stop"), static_cast<const Message*>(second.get())));
    // Two starts and one stop.
    EXPECT_EQ(listener->events.size(), 3u);  // the first one's end is never told

    listener->events.clear();
    play(first, path);
    ASSERT_TRUE(manager->startRecord());
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(UIDevice::currentDevice().isProximityMonitoringEnabled());
    manager->stopRecordNeedSend(false);
    // Three seconds outlast the clip of two, so a leftover end of the interrupted playback would
    // show up here.
    oskit::MainQueue::advanceBy(3000);
    EXPECT_EQ(listener->events, (decltype(listener->events){{"start", first.get()}}));

    play(first, path);
    manager->playSoundStop();
    oskit::MainQueue::advanceBy(3000);
    EXPECT_EQ(listener->events.back().first, "start");
    EXPECT_FALSE(manager->isPlaying());
}

// One file is missing and the other exists but holds no sound. Both are reported as failed during
// the call, without advancing the clock.
TEST_F(VoicePlayback, UnplayableFilesFailAndOnlyChatMessagesAreTold)
{
    const auto text = std::filesystem::path(uploads()) / "note.m4a";
    std::ofstream(text) << "not a sound";
    play(first, uploads() + "/missing.m4a");
    play(second, text.string());
    EXPECT_EQ(listener->events, (decltype(listener->events){{"fail", first.get()}, {"fail", second.get()}}));
    EXPECT_FALSE(manager->isPlaying());

    // A custom object that is no chat message (or none at all) hears nothing, the clip still plays.
    listener->events.clear();
    manager->setCustomObject(std::string("favourite"));
    manager->playRecordUrl(clip(1));
    EXPECT_TRUE(manager->isPlaying());
    // The object is looked at again when the clip ends, so replacing it during playback decides
    // who would be told.
    manager->setCustomObject(std::shared_ptr<Message>());
    oskit::MainQueue::advanceBy(1100);
    EXPECT_TRUE(listener->events.empty());
}

// The clip is good but the output is not: a folder cannot be made below a regular file. Unlike an
// unplayable clip, this sends no "fail".
TEST_F(VoicePlayback, ALoudspeakerThatCannotPlayLeavesNoPlayerAndNoEvent)
{
    const auto blocked = oskit::AppFolders::home() / "blocked";
    std::ofstream(blocked) << "a file where the output folder should be";
    AVAudioPlayer::setOutputFolder(blocked / "out");
    play(first, clip(1));
    EXPECT_TRUE(listener->events.empty());
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(UIDevice::currentDevice().isProximityMonitoringEnabled());
}

}  // namespace
