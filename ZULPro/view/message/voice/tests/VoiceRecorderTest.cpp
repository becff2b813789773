/*
 * Checks the voice recorder from start to delivery: the clip it writes, the events it sends, its
 * time limits and its behaviour when the microphone fails. A test starts a recording, advances the
 * virtual clock, stops with or without sending and then lets the main queue deliver the outcome.
 * The order of events matters as much as their presence, so whole lists are compared. Tests that
 * provoke a failure record once more afterwards to show that the manager still works.
 */
#include <ctime>
#include <filesystem>
#include <vector>

#include "VoiceFixture.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/tests/ExternalTool.h"

namespace {

using oskit::device::AudioInputDevice;

// Goes through the local time zone, so the expected name holds wherever the test runs. Six fields
// of two digits make 12 characters, which with the closing zero fit into 16.
std::string localStamp(std::time_t seconds)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d%H%M%S", &local);
    return text;
}

// Keeps the outcome events apart from the progress ticks, which would otherwise swamp the lists
// being compared.
class Listener : public RecoderDelegate {
public:
    std::vector<std::string> events;
    std::vector<std::int32_t> seconds;
    std::vector<float> levels;
    std::string fileName, guid;
    double duration = 0;

    void recordSuccessWithFileName_andGuid_andDuration(const std::string& name, const std::string& id, double d) override
    {
        events.push_back("success");
        fileName = name;
        guid = id;
        duration = d;
    }
    void recordSoundProgress_power(std::int32_t s, float level) override
    {
        seconds.push_back(s);
        levels.push_back(level);
    }
    void recordDurationShort() override { events.push_back("short"); }
    void recordDurationLong() override { events.push_back("long"); }
    void recordCancel() override { events.push_back("cancel"); }
    void recordFail() override { events.push_back("fail"); }
    void didStartRecord() override { events.push_back("start"); }
    void didStopRecord() override { events.push_back("stop"); }
};

// Wires the listener to the manager and offers the one sequence that most tests need: start, wait,
// stop, deliver.
class VoiceRecorder : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        manager->setRecoderDelegate(listener);
    }

    // Records for the given time, then stops with or without sending.
    void record(std::int64_t millis, std::optional<bool> send)
    {
        // On failure this leaves only the helper; the test goes on and fails at its own
        // expectations.
        ASSERT_TRUE(manager->startRecord());
        oskit::MainQueue::advanceBy(millis);
        // Without a value nothing stops the recording from here, which leaves it to the recorder's
        // own limit.
        if (send) manager->stopRecordNeedSend(*send);
        oskit::MainQueue::runUntilIdle();
    }

    // Counts by extension, so other files in the folder do not matter. Each comparison adds 0 or
    // 1.
    static std::size_t clipsInUploads()
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(uploads())) count += entry.path().extension() == ".m4a";
        return count;
    }

    std::shared_ptr<MultimediaManager> manager = MultimediaManager::sharedManager();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// In 2500 ms there are 25 ticks, one per 100 ms, and the last reports 2 because only whole seconds
// are counted.
TEST_F(VoiceRecorder, SentClipIsAacAt11025HzMonoNamedByDeviceAndTime)
{
    // The underscore is there on purpose: the clip's name joins guid and file name with "_", so
    // one inside the guid would end it too early. It comes back as "-".
    oskit::device::UIDevice::currentDevice().setIdentifierForVendor("DEV_1");
    record(2500, true);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start", "stop", "success"}));
    EXPECT_EQ(listener->guid, "DEV-1");  // the guid ends at the first "_"
    EXPECT_EQ(listener->fileName, localStamp(1'704'067'205) + ".m4a");  // the start, in local time
    EXPECT_NEAR(listener->duration, 2.5, 0.1);
    EXPECT_EQ(listener->seconds.size(), 25u);
    EXPECT_EQ(listener->seconds.back(), 2);
    // A sine at half scale peaks at about -6 dB, and its effective level lies 3 dB lower, at -9
    // dB.
    EXPECT_NEAR(listener->levels.back(), -9.0f, 0.5f);  // the tone's level

    const std::string clip = uploads() + "/" + listener->guid + "_" + listener->fileName;
    const std::string probe =
        ExternalTool::output("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of default=nw=1 '" + clip + "'");
    EXPECT_EQ(probe, "codec_name=aac\nsample_rate=11025\nchannels=1\n");
    // This takes the bare file name and finds it in the upload folder, while the probe above
    // needed the full path.
    EXPECT_NEAR(MultimediaManager::durationOfFile(listener->guid + "_" + listener->fileName), 2.5, 0.1);
    EXPECT_EQ(oskit::device::AVAudioSession::sharedInstance().category(),
              oskit::device::AVAudioSession::AVAudioSessionCategoryPlayback);
}

// One recording and the events expected after "start".
struct OutcomeCase {
    std::int64_t millis;
    std::optional<bool> send;  // absent: held until the recorder stops by itself
    std::vector<std::string> ending;
};

// Runs a table of recordings through one manager, so each case also shows that the one before left
// nothing behind.
class VoiceOutcome : public VoiceRecorder {
protected:
    void expectOutcomes(const std::vector<OutcomeCase>& cases)
    {
        for (const OutcomeCase& c : cases) {
            listener->events.clear();
            listener->seconds.clear();
            record(c.millis, c.send);
            // The first event is the "start" common to all cases, so it is left out.
            std::vector<std::string> ending(listener->events.begin() + 1, listener->events.end());
            EXPECT_EQ(ending, c.ending) << c.millis;
            const bool sent = c.ending.back() == "success";
            // A clip stays on disk only when it was sent; a short or cancelled one has to be gone.
            EXPECT_EQ(clipsInUploads(), sent ? 1u : 0u) << c.millis;
            if (!c.send) {
                EXPECT_EQ(listener->seconds.back(), 60);  // the stopping tick still reports
            }
            // Empties the folder so that the next count covers one case only, then makes it again,
            // since listing a missing folder would throw.
            std::filesystem::remove_all(uploads());
            ArchiveManager::sharedManager()->makeSurePathExists(uploads());
        }
    }
};

// At 800 ms the recording is short whether it was to be sent or not, so being short outweighs a
// cancel. At 30 seconds the flag alone decides.
TEST_F(VoiceOutcome, ShortRecordingsAndCancelsAreNotSent)
{
    expectOutcomes({{800, true, {"stop", "short"}},
                    {800, false, {"stop", "short"}},
                    {30000, false, {"stop", "cancel"}},
                    {30000, true, {"stop", "success"}}});
}

// Past 59 seconds a cancel stays a cancel, and the notice about the length is not sent.
TEST_F(VoiceOutcome, CancelAfter59SecondsIsACancel)
{
    expectOutcomes({{59500, false, {"stop", "cancel"}}});
}

// The same length with sending brings "long" before "success".
TEST_F(VoiceOutcome, SentAfter59SecondsWithTheNotice)
{
    expectOutcomes({{59500, true, {"stop", "long", "success"}}});
}

// Nobody stops this recording: the 61 seconds run past the limit, and the clip is sent as if the
// user had asked for it.
TEST_F(VoiceOutcome, RecorderStopsAndSendsAt60Seconds)
{
    expectOutcomes({{61000, std::nullopt, {"stop", "long", "success"}}});
}

// Each way of refusing is switched on alone and off again. The listener is not cleared before the
// final recording, so the exact list at the end also shows that the refused starts sent no events.
TEST_F(VoiceRecorder, ARefusedStartLeavesTheRecorderUsable)
{
    auto& session = oskit::device::AVAudioSession::sharedInstance();
    session.setRecordPermission(oskit::device::AVAudioSession::RecordPermission::denied);
    EXPECT_FALSE(manager->startRecord());
    session.setRecordPermission(oskit::device::AVAudioSession::RecordPermission::undetermined);
    EXPECT_TRUE(manager->isRecordAvailable());  // undecided counts as yes
    session.setRecordPermission(oskit::device::AVAudioSession::RecordPermission::granted);

    AudioInputDevice::shared().creationError = "busy";
    EXPECT_FALSE(manager->startRecord());
    AudioInputDevice::shared().creationError.reset();
    AudioInputDevice::shared().failsToPrepare = true;
    EXPECT_FALSE(manager->startRecord());
    AudioInputDevice::shared().failsToPrepare = false;
    AudioInputDevice::shared().refusesToRecord = true;
    EXPECT_FALSE(manager->startRecord());
    AudioInputDevice::shared().refusesToRecord = false;
    EXPECT_FALSE(manager->isAudioRecorderWorking());

    record(2000, true);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start", "stop", "success"}));
}

// The duration of 1500 + 1500 ms shows that the refused second start neither cut nor restarted the
// first.
TEST_F(VoiceRecorder, SecondStartLeavesTheRunningRecordingAlone)
{
    ASSERT_TRUE(manager->startRecord());
    oskit::MainQueue::advanceBy(1500);
    EXPECT_FALSE(manager->startRecord());
    EXPECT_TRUE(manager->isAudioRecorderWorking());
    oskit::MainQueue::advanceBy(1500);
    manager->stopRecordNeedSend(true);
    oskit::MainQueue::runUntilIdle();
    EXPECT_NEAR(listener->duration, 3.0, 0.1);
}

// When encoding fails, "fail" comes without a "stop" before it, and no clip is left in the upload
// folder.
TEST_F(VoiceRecorder, FailedEncodingIsNeverSent)
{
    AudioInputDevice::shared().failsToEncode = true;
    record(5000, true);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start", "fail"}));
    EXPECT_EQ(clipsInUploads(), 0u);
    EXPECT_FALSE(manager->isAudioRecorderWorking());
    AudioInputDevice::shared().failsToEncode = false;
    listener->events.clear();
    record(1500, true);
    EXPECT_EQ(listener->events.back(), "success");
}

// Here the recorder does stop, so "stop" is told first, but its unsuccessful end turns the outcome
// into "fail" even though sending was asked for.
TEST_F(VoiceRecorder, ARecordingThatEndedUnsuccessfullyIsFailedNotSent)
{
    AudioInputDevice::shared().finishesUnsuccessfully = true;
    record(5000, true);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start", "stop", "fail"}));
    EXPECT_EQ(clipsInUploads(), 0u);
    AudioInputDevice::shared().finishesUnsuccessfully = false;
    // Cleared so that the last event can only come from the second recording.
    listener->events.clear();
    record(1500, true);
    EXPECT_EQ(listener->events.back(), "success");
}

// With no input file the microphone hears nothing. The recording is too short to send, but its
// ticks still report levels, and these bottom out at -40.
TEST_F(VoiceRecorder, SilenceIsTheQuietestLevel)
{
    AudioInputDevice::shared().setInputFile(std::nullopt);
    record(500, false);
    ASSERT_FALSE(listener->levels.empty());
    EXPECT_EQ(listener->levels.back(), -40.0f);
}

}  // namespace
