#pragma once
// The chat's one shared voice recorder. A recording goes into the account's upload folder as
// AAC at 11,025 Hz, one channel, and ends as a clip to send, as too short (under a second,
// deleted), as cancelled (deleted) or as failed (deleted); recordings stop by themselves at
// 60 seconds and are sent then.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/message/voice/RecoderDelegate.h"
#include "oskit/device/AVAudioRecorder.h"
#include "oskit/foundation/Timer.h"

class MultimediaManager : public oskit::device::AVAudioRecorderDelegate,
                          public std::enable_shared_from_this<MultimediaManager> {
public:
    static std::shared_ptr<MultimediaManager> sharedManager();

    // False when a recorder exists already, the microphone is refused or cannot record (an
    // alert says so where the user can act).
    bool startRecord();
    void stopRecordNeedSend(bool send);
    bool isAudioRecorderWorking() const;
    bool isRecordAvailable() const;

    void setRecoderDelegate(std::weak_ptr<RecoderDelegate> delegate) { recoderDelegate_ = std::move(delegate); }

    // Seconds of sound in a file; 0 when there is none.
    static double durationOfFilePath(const std::string& path);
    // Of a file in the upload folder.
    static double durationOfFile(const std::string& fileName);

    static constexpr std::int64_t LEVEL_TICK_MILLIS = 100;
    static constexpr int LONGEST_SECONDS = 60;

    void audioRecorderDidFinishRecording_successfully(oskit::device::AVAudioRecorder& recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur_error(oskit::device::AVAudioRecorder& recorder, const std::string& error) override;

    // Drops a recording in progress and the delegate (between tests).
    void reset();

    bool isRecodeSend = false;

private:
    bool _initRecorder();
    void _recordTimerTriggered();
    void _finalizeRecorder();
    std::shared_ptr<RecoderDelegate> recoderDelegate() const { return recoderDelegate_.lock(); }
    std::string newRecordingPath() const;

    std::weak_ptr<RecoderDelegate> recoderDelegate_;
    std::shared_ptr<oskit::device::AVAudioRecorder> mAudioRecorder;
    std::unique_ptr<oskit::Timer> mRecordTimer;
};
