/*
 * Records voice clips: startRecord stops the playback, builds a recorder, starts it and runs a
 * repeating timer that reports time and level. A recording ends in the recorder's finish callback,
 * where the file is measured and then either reported for sending or deleted, or in the
 * encode-error callback, which deletes it. stopRecordNeedSend leaves its choice in isRecodeSend
 * for the finish callback to read. A set mAudioRecorder blocks a new recording, so both callbacks
 * clear it.
 */
#include "ZULPro/view/message/voice/MultimediaManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/message/voice/VoiceAlert.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Clock.h"

using oskit::device::AVAudioSession;

namespace {

constexpr double kShortestSeconds = 1;
constexpr double kLongestSentSeconds = 59;
constexpr float kQuietestLevel = -40;

void removeFile(const std::string& path)
{
    // With the error code a file that is missing or cannot be removed does not throw.
    std::error_code error;
    std::filesystem::remove(path, error);
}

// "yyMMddHHmmss" of the local time now.
std::string localTimeStamp()
{
    // Milliseconds become whole seconds; the six two-digit fields make 12 characters, which fit
    // the buffer of 16 with the closing zero.
    const std::time_t now = static_cast<std::time_t>(oskit::Clock::current()->wallMillis() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d%H%M%S", &local);
    return text;
}

}  // namespace

std::shared_ptr<MultimediaManager> MultimediaManager::sharedManager()
{
    // The manager has to be owned by a shared_ptr, because recording and playback call
    // shared_from_this, which throws without one.
    static const std::shared_ptr<MultimediaManager> manager = std::make_shared<MultimediaManager>();
    return manager;
}

bool MultimediaManager::isRecordAvailable() const
{
    // Shared with the callback, so that it has a live flag to write to even if it runs after this
    // method has returned.
    auto granted = std::make_shared<bool>(true);
    AVAudioSession::sharedInstance().requestRecordPermission([granted](bool answer) { *granted = answer; });
    return *granted;
}

std::string MultimediaManager::newRecordingPath() const
{
    // The guid is what stands before the first "_", so the identifier itself holds none.
    std::string device = oskit::device::UIDevice::currentDevice().identifierForVendor();
    std::replace(device.begin(), device.end(), '_', '-');
    return ArchiveManager::sharedManager()->absoluteDocPath() + "/" + device + "_" + localTimeStamp() + ".m4a";
}

bool MultimediaManager::_initRecorder()
{
    if (mAudioRecorder) return false;
    oskit::device::AudioRecorderSettings settings;
    // The format id is a four-character code, so the blank at its end belongs to it.
    settings.formatID = "aac ";
    settings.sampleRate = 11025;
    settings.numberOfChannels = 1;
    settings.linearPCMBitDepth = 8;
    std::string error;
    auto recorder = oskit::device::AVAudioRecorder::initWithURL_settings(newRecordingPath(), settings, error);
    // Checked before the recorder itself, so that a refused microphone gives this one alert even
    // when the recorder could not be built either.
    if (!isRecordAvailable()) {
        VoiceAlert::show(VoiceAlert::L("Error"), VoiceAlert::L("Voice input is not available"), VoiceAlert::L("OK"));
        return false;
    }
    auto& session = AVAudioSession::sharedInstance();
    if (!recorder) {
        VoiceAlert::show(VoiceAlert::L("Alert"), error, VoiceAlert::L("OK"));
        session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
        session.setActive(true);
        return false;
    }
    recorder->setDelegate(std::weak_ptr<oskit::device::AVAudioRecorderDelegate>(shared_from_this()));
    recorder->setMeteringEnabled(true);
    if (!recorder->prepareToRecord()) return false;
    // Set only once preparing went well: an early return leaves it null, and the next attempt
    // passes the check at the top.
    mAudioRecorder = recorder;
    session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
    session.setActive(true);
    return true;
}

bool MultimediaManager::startRecord()
{
    playSoundStop();
    if (!_initRecorder()) return false;
    if (!mAudioRecorder->record()) {
        VoiceAlert::show(VoiceAlert::L("Microphone wrong"), VoiceAlert::L("Can't capture the voice"), "OK");
        stopRecordNeedSend(false);
        // Dropped, so that the next press can try again.
        _finalizeRecorder();
        return false;
    }
    // The manager owns the timer, so a strong pointer in its block would make the two keep each
    // other alive.
    std::weak_ptr<MultimediaManager> weak = shared_from_this();
    mRecordTimer = oskit::Timer::scheduled(LEVEL_TICK_MILLIS, true, [weak] {
        if (auto self = weak.lock()) self->_recordTimerTriggered();
    });
    if (auto delegate = recoderDelegate()) delegate->didStartRecord();
    return true;
}

void MultimediaManager::_recordTimerTriggered()
{
    if (!mAudioRecorder || !mAudioRecorder->isRecording()) return;
    // The fraction is dropped: 59.9 seconds count as 59, so the limit acts at the first tick from
    // 60.0 on.
    const auto seconds = static_cast<std::int32_t>(mAudioRecorder->currentTime());
    mAudioRecorder->updateMeters();
    // A reading of -75 dB is reported as -40, and one above 0 as 0.
    const float level = std::clamp(mAudioRecorder->averagePowerForChannel(0), kQuietestLevel, 0.0f);
    // If stopping runs the finish callback straight away, recorder and timer are gone before the
    // report below. It therefore uses the seconds and level read beforehand, while keep holds the
    // manager.
    auto keep = shared_from_this();
    if (seconds >= LONGEST_SECONDS) stopRecordNeedSend(true);
    if (auto delegate = recoderDelegate()) delegate->recordSoundProgress_power(seconds, level);
}

void MultimediaManager::stopRecordNeedSend(bool send)
{
    // Stored before the stop, because the finish callback reads it and may run within that call.
    // With no recording running, only the flag changes.
    isRecodeSend = send;
    if (mAudioRecorder && mAudioRecorder->isRecording()) mAudioRecorder->stop();
}

bool MultimediaManager::isAudioRecorderWorking() const { return mAudioRecorder && mAudioRecorder->isRecording(); }

void MultimediaManager::audioRecorderDidFinishRecording_successfully(oskit::device::AVAudioRecorder& recorder,
                                                                     bool successfully)
{
    // _finalizeRecorder drops the manager's reference, which may be the last one, while the
    // recorder is still inside its own callback.
    auto keep = recorder.shared_from_this();
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSession::AVAudioSessionCategoryPlayback);
    session.setActive(false);
    mRecordTimer.reset();
    auto delegate = recoderDelegate();
    if (delegate) delegate->didStopRecord();

    const std::string path = recorder.url();
    const std::string name = std::filesystem::path(path).filename().string();
    const auto separator = name.find('_');
    const std::string guid = name.substr(0, separator);
    // A name of "AB-1_123.m4a" gives the guid "AB-1" and the file name "123.m4a"; without a "_"
    // the whole name is the guid and the file name is empty.
    const std::string fileName = separator == std::string::npos ? std::string() : name.substr(separator + 1);
    // Measured from the file. One that is missing or unreadable counts as 0 seconds and so ends as
    // too short, even when the recorder reports a failure.
    const auto duration = static_cast<float>(durationOfFilePath(path));
    // Cleared before the outcome is told, so that the delegate can start a new recording from
    // those calls. During didStopRecord above, startRecord would still answer false.
    _finalizeRecorder();

    // Only a recording that ended well and was meant to be sent leaves the folder.
    if (duration < kShortestSeconds) {
        removeFile(path);
        if (delegate) delegate->recordDurationShort();
    } else if (!successfully) {
        removeFile(path);
        if (delegate) delegate->recordFail();
    } else if (!isRecodeSend) {
        removeFile(path);
        if (delegate) delegate->recordCancel();
    } else {
        // A long clip gets two calls, this notice and then the success: 59.5 seconds brings it,
        // exactly 59 does not.
        if (duration > kLongestSentSeconds && delegate) delegate->recordDurationLong();
        if (delegate) delegate->recordSuccessWithFileName_andGuid_andDuration(fileName, guid, duration);
    }
}

void MultimediaManager::audioRecorderEncodeErrorDidOccur_error(oskit::device::AVAudioRecorder& recorder,
                                                               const std::string& error)
{
    // An encoding error ends the recording as failed whatever isRecodeSend says, and recordFail is
    // the one event told from here.
    auto keep = recorder.shared_from_this();
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::AVAudioSessionCategoryPlayback);
    VoiceAlert::show("AVAudioRecorder", error, "OK");
    removeFile(recorder.url());
    mRecordTimer.reset();
    _finalizeRecorder();
    if (auto delegate = recoderDelegate()) delegate->recordFail();
}

void MultimediaManager::_finalizeRecorder() { mAudioRecorder.reset(); }

double MultimediaManager::durationOfURLFile(const std::string& url)
{
    return static_cast<float>(oskit::device::AudioFileCodec::durationOf(url).value_or(0));
}

double MultimediaManager::durationOfFilePath(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? durationOfURLFile(path) : 0;
}

double MultimediaManager::durationOfFile(const std::string& fileName)
{
    return durationOfFilePath(ArchiveManager::sharedManager()->absoluteDocPath() + "/" + fileName);
}

void MultimediaManager::reset()
{
    // Detached first, so that a recorder dropped in mid-recording does not report its end to the
    // manager.
    if (mAudioRecorder) mAudioRecorder->setDelegate({});
    mAudioRecorder.reset();
    mRecordTimer.reset();
    recoderDelegate_.reset();
    isRecodeSend = false;
    playSoundStop();
    videoCallingStop();
    rtcPlayer.reset();
    playerDelegate_.reset();
    proximity = false;
    setCustomObject({});
    // A thumbnail still being made finds no entry when it arrives: it is cached, but those who
    // waited for it are not called.
    thumbsInMaking_.clear();
}
