#pragma once
// The chat's one shared voice recorder. A recording goes into the account's upload folder as
// AAC at 11,025 Hz, one channel, and ends as a clip to send, as too short (under a second,
// deleted), as cancelled (deleted) or as failed (deleted); recordings stop by themselves at
// 60 seconds and are sent then.
//
// Thumbnails fit a square of the widest bubble and are kept under the attachment id. Picture
// files are decoded on a background queue; the thumbnails are only touched on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/message/voice/RecoderDelegate.h"
#include "oskit/device/AVAudioRecorder.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

class MultimediaManager : public oskit::device::AVAudioRecorderDelegate,
                          public std::enable_shared_from_this<MultimediaManager> {
public:
    using Image = std::shared_ptr<oskit::ui::UIImage>;
    using ThumbDone = std::function<void(const Image&)>;

    static std::shared_ptr<MultimediaManager> sharedManager();

    // False when a recorder exists already, the microphone is refused or cannot record (an
    // alert says so where the user can act).
    bool startRecord();
    void stopRecordNeedSend(bool send);
    bool isAudioRecorderWorking() const;
    bool isRecordAvailable() const;

    void setRecoderDelegate(std::weak_ptr<RecoderDelegate> delegate) { recoderDelegate_ = std::move(delegate); }

    // Thumbnails. The cached one, else none: the picture file itself is never decoded here.
    Image getThumbWithFileID(const std::optional<std::string>& fileID);
    // done hears the thumbnail on the main thread: at once when it is cached, else once it is
    // made from the file in the background (none when there is no file or it holds no picture).
    void getThumbWithFileID_andPath(const std::optional<std::string>& fileID, const std::string& path, ThumbDone done);
    // Display size in points, from the cache alone: no file is read for it.
    oskit::ui::CGSize getThumbSize(const std::optional<std::string>& fileID) const;

    // The widest a message bubble gets on this screen, in points.
    static double maxBubbleWidth();
    static constexpr oskit::ui::CGSize DEFAULT_THUMB_SIZE{68, 50};
    static constexpr double SMALLEST_THUMB_SIDE = 40;

    // Seconds of sound in a file; 0 when there is none.
    static double durationOfFilePath(const std::string& path);
    // Of a file in the upload folder.
    static double durationOfFile(const std::string& fileName);

    static constexpr std::int64_t LEVEL_TICK_MILLIS = 100;
    static constexpr int LONGEST_SECONDS = 60;

    void audioRecorderDidFinishRecording_successfully(oskit::device::AVAudioRecorder& recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur_error(oskit::device::AVAudioRecorder& recorder, const std::string& error) override;

    // Drops a recording in progress, the delegate and the thumbnails (between tests).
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

    void thumbMade(const std::string& fileID, const Image& thumb);

    std::map<std::string, Image> thumbs_;
    // Attachment ids whose thumbnail is being made, with who waits for it.
    std::map<std::string, std::vector<ThumbDone>> thumbsInMaking_;
};
