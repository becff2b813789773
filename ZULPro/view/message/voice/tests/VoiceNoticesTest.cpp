/*
 * Checks the sounds that announce new messages and outgoing calls. The sound files are generated
 * into a bundle folder before each test, the manager is asked to play them, and the records kept
 * by AudioServices and AVAudioPlayer show what was really played. ffprobe, run as an outside tool,
 * confirms the format of the generated files.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "VoiceFixture.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/message/voice/resources/VoiceSounds.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AudioServices.h"
#include "oskit/foundation/tests/ExternalTool.h"

namespace {

using oskit::device::AudioServices;
using oskit::device::AVAudioPlayer;

// Points the app's resources at a folder of its own and fills it, so the manager finds the sounds
// by the names it would use in the app.
class VoiceNotices : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        oskit::AppFolders::setResourcesFolder(bundle);
        ASSERT_TRUE(VoiceSounds::writeInto(bundle));
    }

    void TearDown() override
    {
        // The manager is reset by the base class first, then the records of the services it plays
        // through.
        VoiceFixture::TearDown();
        AudioServices::reset();
        AVAudioPlayer::reset();
    }

    static std::string probe(const std::filesystem::path& file)
    {
        return ExternalTool::output("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of "
                                    "default=nw=1 '" + file.string() + "'");
    }

    // The files behind the system sounds played, the vibration as "vibrate".
    static std::vector<std::string> heard()
    {
        std::vector<std::string> sounds;
        for (auto id : AudioServices::playedSystemSounds()) {
            // A sound with a file is named by it. An id that is neither a file nor the vibration
            // appears as its number, so an unexpected sound makes the comparison fail readably.
            const auto file = AudioServices::fileOfSystemSound(id);
            sounds.push_back(file ? std::filesystem::path(*file).filename().string()
                                  : id == oskit::device::kSystemSoundID_Vibrate ? "vibrate" : std::to_string(id));
        }
        return sounds;
    }

    std::filesystem::path bundle = oskit::AppFolders::home() / "Bundle";
    std::shared_ptr<MultimediaManager> manager = MultimediaManager::sharedManager();
};

// Both notify calls are made in all four cases, so it is the manager that has to consult the
// settings. The order of the expected names is the order of the calls.
TEST_F(VoiceNotices, NewMessagesChimeAndVibrateAsTheSettingsAllow)
{
    struct Case {
        bool beep, vibrate;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{{true, true, {"NewMsg.caf", "vibrate"}},
                                  {true, false, {"NewMsg.caf"}},
                                  {false, true, {"vibrate"}},
                                  {false, false, {}}};
    for (const Case& c : cases) {
        // Drops the sounds of the case before, since heard() lists all that were played since the
        // last reset.
        AudioServices::reset();
        UserConfig::sharedInstance()->setBeepOnNewMsg(c.beep);
        UserConfig::sharedInstance()->setVibrateOnNewMsg(c.vibrate);
        manager->messageNotifyBySound();
        manager->messageNotifyByVibrate();
        EXPECT_EQ(heard(), c.heard) << c.beep << c.vibrate;
    }
    EXPECT_EQ(probe(bundle / "NewMsg.caf"), "codec_name=pcm_s16be\nsample_rate=22050\nchannels=1\n");
}

// A failed attempt must not be remembered: once the file is back, the same manager plays it
// without a restart.
TEST_F(VoiceNotices, AMissingChimeIsSilentUntilItIsThere)
{
    std::filesystem::remove(bundle / VoiceSounds::NEW_MESSAGE_FILE);
    manager->messageNotifyBySound();
    EXPECT_TRUE(AudioServices::playedSystemSounds().empty());
    ASSERT_TRUE(VoiceSounds::writeInto(bundle));
    manager->messageNotifyBySound();
    EXPECT_EQ(heard(), std::vector<std::string>{"NewMsg.caf"});
}

// Covers a ring left alone, which ends by itself, and one that is stopped halfway. The count of
// played files grows across both parts.
TEST_F(VoiceNotices, TheRingSoundsSixTimesUnlessStopped)
{
    EXPECT_EQ(probe(bundle / "calling.mp3"), "codec_name=mp3\nsample_rate=22050\nchannels=1\n");
    // The length is measured, not assumed: the rendered ring lasts 0.4 + 0.2 + 0.4 + 1.0 = 2
    // seconds, but MP3 encoding may change that a little.
    const double ring = MultimediaManager::durationOfFilePath((bundle / VoiceSounds::CALLING_FILE).string());
    ASSERT_GT(ring, 1.5);
    const auto millis = static_cast<std::int64_t>(ring * 1000);

    manager->videoCallingPlay();
    // Time for ten rings passes, so a count of six comes from the limit and not from the clock.
    oskit::MainQueue::advanceBy(millis * 10);
    EXPECT_EQ(AVAudioPlayer::playedFiles().size(), 6u);
    EXPECT_TRUE(oskit::device::AVAudioSession::sharedInstance().categoryChanges().empty());  // the session is left alone

    manager->videoCallingPlay();
    // After two and a half lengths the third ring is sounding, which makes 6 + 3 = 9. The ten
    // lengths after the stop must add none.
    oskit::MainQueue::advanceBy(millis * 2 + millis / 2);
    manager->videoCallingStop();
    oskit::MainQueue::advanceBy(millis * 10);
    EXPECT_EQ(AVAudioPlayer::playedFiles().size(), 9u);
}

}  // namespace
