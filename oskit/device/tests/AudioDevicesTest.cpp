// The file-backed microphone and loudspeaker, the audio session's permission and the telephony
// call observer; recorded clips are read back by ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AVAudioRecorder.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/AudioInputDevice.h"
#include "oskit/device/CTCallCenter.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/ExternalTool.h"

namespace {

using namespace oskit::device;

// One second of a 440 Hz tone at half scale, then one second of silence, at 22,050 Hz.
std::string writeToneFile()
{
    AudioSamples tone{22050, {}};
    // 16384 is half of the 16-bit full scale of 32768.
    for (int i = 0; i < 22050; ++i) tone.mono.push_back(static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * 440 * i / 22050.0)));
    // The resize appends 22,050 zero samples, which makes the silent second and a total length of
    // 2.0 seconds.
    tone.mono.resize(44100, 0);
    const auto path = (oskit::AppFolders::home() / "tone.wav").string();
    // An expectation and not an assertion, because googletest's fatal assertions can't be used in
    // a function that returns a value.
    EXPECT_TRUE(AudioFileCodec::writeWavFile(tone, path));
    return path;
}

// Listens to recorders and players alike and keeps their events in one list, so a test sees their
// order and also that nothing extra came.
class Finish : public AVAudioRecorderDelegate, public AVAudioPlayerDelegate {
public:
    std::vector<std::string> events;
    void audioRecorderDidFinishRecording_successfully(AVAudioRecorder&, bool ok) override { events.push_back(ok ? "finished" : "failed"); }
    void audioRecorderEncodeErrorDidOccur_error(AVAudioRecorder&, const std::string&) override { events.push_back("encode error"); }
    void audioPlayerDidFinishPlaying_successfully(AVAudioPlayer&, bool) override { events.push_back("played"); }
};

class AudioDevices : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The devices are shared by the whole process, so each is put back for the next test. The
        // queue is drained last, while the virtual clock and the delegate still exist, so that no
        // waiting delivery runs into a later test.
        AudioInputDevice::shared().reset();
        AVAudioSession::sharedInstance().reset();
        AVAudioRecorder::reset();
        AVAudioPlayer::reset();
        oskit::MainQueue::runUntilIdle();
    }

    std::shared_ptr<AVAudioRecorder> recorder(const std::string& name)
    {
        AudioRecorderSettings settings;
        settings.sampleRate = 11025;
        settings.linearPCMBitDepth = 8;
        std::string error;
        auto made = AVAudioRecorder::initWithURL_settings((oskit::AppFolders::home() / name).string(), settings, error);
        // Creation can be refused and then gives null. The delegate is set here so that it is in
        // place before the caller starts to record.
        if (made) made->setDelegate(finish);
        return made;
    }

    // With the virtual clock, seconds of sound pass at once through advanceBy, and times can be
    // compared exactly.
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
};

TEST_F(AudioDevices, RecordingHoldsWhatTheMicrophoneHeardAsAacThatFfprobeReads)
{
    AudioInputDevice::shared().setInputFile(writeToneFile());
    auto clip = recorder("clip.m4a");
    clip->setMeteringEnabled(true);
    ASSERT_TRUE(clip->prepareToRecord());
    ASSERT_TRUE(clip->record());
    // Half a second in, the meter is reading the tone.
    oskit::MainQueue::advanceBy(500);
    clip->updateMeters();
    // A sine at half scale has an RMS of 0.5 / √2, about 0.354, which is about -9.03 dB.
    EXPECT_NEAR(clip->averagePowerForChannel(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);  // the tone's RMS
    // Now at 1.5 seconds, in the middle of the silence. Zero has no logarithm, so the meter
    // reports its floor of -160.
    oskit::MainQueue::advanceBy(1000);
    clip->updateMeters();
    EXPECT_EQ(clip->averagePowerForChannel(0), -160);  // the silent second
    oskit::MainQueue::advanceBy(1000);  // past the input's end: silence
    // 0.5 + 1 + 1 seconds: recording goes on although the input file holds just 2.0.
    EXPECT_DOUBLE_EQ(clip->currentTime(), 2.5);
    clip->stop();
    EXPECT_FALSE(clip->isRecording());
    // stop() ends the recording at once, but the delegate hears of it when the main queue next
    // runs.
    EXPECT_TRUE(finish->events.empty());
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(finish->events, (std::vector<std::string>{"finished"}));

    // ffprobe prints key=value lines without section headings, which the searches below rely on.
    // The path is quoted for the shell.
    const std::string probe = ExternalTool::output(
        "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels:format=format_name,duration -of default=nw=1 '" +
        clip->url() + "'");
    EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=11025"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("mp4"), std::string::npos) << probe;
    // Skips the nine characters of the key; stod stops at the end of the number.
    const auto duration = std::stod(probe.substr(probe.find("duration=") + 9));
    // AAC is coded in frames of 1024 samples, about 0.093 seconds at this rate, so the length
    // can't be expected to match exactly.
    EXPECT_NEAR(duration, 2.5, 0.15);
    // Decoded again, the first second still holds the tone and the rest is quiet.
    const auto decoded = AudioFileCodec::decodeMono(clip->url());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sampleRate, 11025);
    // RMS of the samples from the first index up to but not including the second, scaled so that
    // full scale is 1.
    auto rms = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += std::pow(decoded->mono[i] / 32768.0, 2);
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    // At 11,025 Hz these samples run from about 0.18 to 0.82 seconds, and the next range from
    // about 1.27 to 1.81. Both keep clear of the tone's end at sample 11,025, where coding blurs
    // the edge.
    EXPECT_NEAR(rms(2000, 9000), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(rms(14000, 20000), 0.01);
}

TEST_F(AudioDevices, RefusalsAtEachStep)
{
    AudioInputDevice::shared().creationError = "The microphone is in use";
    std::string error;
    EXPECT_FALSE(AVAudioRecorder::initWithURL_settings("/nowhere.m4a", {}, error));
    EXPECT_EQ(error, "The microphone is in use");
    // Cleared so that the recorders below can be made; each refusal is switched off again before
    // the next is tried.
    AudioInputDevice::shared().creationError.reset();

    AudioInputDevice::shared().failsToPrepare = true;
    EXPECT_FALSE(recorder("a.m4a")->prepareToRecord());
    AudioInputDevice::shared().failsToPrepare = false;

    AudioInputDevice::shared().refusesToRecord = true;
    auto refused = recorder("b.m4a");
    EXPECT_TRUE(refused->prepareToRecord());
    EXPECT_FALSE(refused->record());
    // Stopping a recorder that never started tells the delegate nothing.
    refused->stop();
    EXPECT_TRUE(finish->events.empty());
    AudioInputDevice::shared().refusesToRecord = false;

    AudioInputDevice::shared().failsToEncode = true;
    auto failing = recorder("c.m4a");
    // Recording starts here without a call to prepareToRecord.
    ASSERT_TRUE(failing->record());
    oskit::MainQueue::advanceBy(300);
    failing->stop();
    oskit::MainQueue::runUntilIdle();
    // The encode error stands alone: no finished or failed event comes with it.
    EXPECT_EQ(finish->events, (std::vector<std::string>{"encode error"}));
    // The recorders for a, b and c count, also the first, to which the test kept no pointer. The
    // one refused at creation does not.
    EXPECT_EQ(AVAudioRecorder::recorders().size(), 3u);
}

TEST_F(AudioDevices, PlayerWritesWhatItPlaysAndEndsAfterItsDuration)
{
    // First tries a file that does not exist, which must give no player and an error text, then
    // returns a player for the tone file.
    auto player = [&] {
        std::string error;
        EXPECT_FALSE(AVAudioPlayer::initWithContentsOfURL((oskit::AppFolders::home() / "none.m4a").string(), error));
        EXPECT_FALSE(error.empty());
        return AVAudioPlayer::initWithContentsOfURL(writeToneFile(), error);
    }();
    ASSERT_TRUE(player);
    player->setDelegate(finish);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    ASSERT_TRUE(player->play());
    // The output file is complete as soon as play() returns: all 44,100 samples are there before
    // the clock has moved.
    ASSERT_EQ(AVAudioPlayer::playedFiles().size(), 1u);
    const auto played = AudioFileCodec::decodeMono(AVAudioPlayer::playedFiles()[0]);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->mono.size(), 44100u);
    // One millisecond short of the two seconds it still plays; the next one ends it and tells the
    // delegate.
    oskit::MainQueue::advanceBy(1999);
    EXPECT_TRUE(player->isPlaying());
    oskit::MainQueue::advanceBy(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(finish->events, (std::vector<std::string>{"played"}));
    // A stopped player tells nothing.
    ASSERT_TRUE(player->play());
    player->stop();
    // Longer than the whole sound, so an end still pending after the stop would show up as a
    // second event.
    oskit::MainQueue::advanceBy(3000);
    EXPECT_EQ(finish->events.size(), 1u);
}

TEST_F(AudioDevices, PermissionAndCallEvents)
{
    auto& session = AVAudioSession::sharedInstance();
    std::vector<bool> answers;
    // After a reset the permission is already granted, so this request is answered at once with
    // true.
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    session.setRecordPermission(AVAudioSession::RecordPermission::undetermined);
    // While undetermined, the request waits: no second answer is there until
    // answerRecordPermission gives it.
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    session.answerRecordPermission(false);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // The answer also settles the permission itself, which is now denied.
    EXPECT_EQ(session.recordPermission(), AVAudioSession::RecordPermission::denied);

    std::vector<std::string> heard;
    auto centre = CTCallCenter::init();
    centre->setCallEventHandler([&](const CTCall& call) { heard.push_back(call.callState); });
    CTCallCenter::simulateCallEvent({"1", CTCall::CTCallStateIncoming});
    EXPECT_TRUE(heard.empty());  // delivered on the main queue
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{CTCall::CTCallStateIncoming}));
    // Letting go of the last pointer takes the centre off the live list, so the next event finds
    // no handler and the count stays at one.
    centre.reset();
    EXPECT_EQ(CTCallCenter::liveCenters(), 0u);
    CTCallCenter::simulateCallEvent({"1", CTCall::CTCallStateDisconnected});
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AudioDevices, FFmpegsOwnMessagesGoToTheLogNotToTheTerminal)
{
    // A clip in a container without its length: FFmpeg estimates it and says so.
    AudioSamples chime{22050, std::vector<std::int16_t>(11025, 1000)};
    // 11,025 samples at 22,050 Hz make the half second expected below.
    const auto path = (oskit::AppFolders::home() / "chime.caf").string();
    ASSERT_TRUE(AudioFileCodec::encodeFile(chime, path, AudioFileFormat::pcmInCaf));
    oskit::LogCapture log;
    // Standard error is captured around the length reading alone, so output from the encoding
    // above does not count.
    testing::internal::CaptureStderr();
    const auto duration = AudioFileCodec::durationOf(path);
    const std::string terminal = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, 0.5, 0.01);
    EXPECT_EQ(terminal, "");
    const auto debug = log.messages(oskit::LogLevel::Debug);
    // The address after 0x differs from run to run, so the start and the message are matched
    // separately. back() is reached after the prefix has matched, so the line is not empty there.
    const bool logged = std::any_of(debug.begin(), debug.end(), [](const std::string& line) {
        return line.rfind("[caf @ 0x", 0) == 0 && line.find("] Estimating duration from bitrate") != std::string::npos &&
               line.back() != '\n';
    });
    EXPECT_TRUE(logged) << testing::PrintToString(log.messages());
}

}  // namespace
