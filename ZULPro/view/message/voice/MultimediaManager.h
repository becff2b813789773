#pragma once
// The chat's one shared voice recorder and player, its new-message sound and vibration, the ring
// tone of a call being placed, and the thumbnails of the pictures of message rows.
//
// A recording goes into the account's upload folder as AAC at 11,025 Hz, one channel, and ends as
// a clip to send, as too short (under a second, deleted), as cancelled (deleted) or as failed
// (deleted); recordings stop by themselves at 60 seconds and are sent then. Starting a recording
// or a playback first stops the playback that runs. Playback goes to the loudspeaker, or to the
// earpiece when the user chose it or the phone is at the ear.
//
// Thumbnails fit a square of the widest bubble and are kept in the shared memory-and-disk image
// cache under the attachment id. Picture files are decoded on a background queue, within the
// decoder's pixel limit; the cache is only touched on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/common/NSObjectCustomObject.h"
#include "ZULPro/view/message/voice/PlayerDelegate.h"
#include "ZULPro/view/message/voice/RecoderDelegate.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AVAudioRecorder.h"
#include "oskit/device/AudioServices.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

class MultimediaManager : public oskit::device::AVAudioRecorderDelegate,
                          public oskit::device::AVAudioPlayerDelegate,
                          public NSObjectCustomObject,
                          public std::enable_shared_from_this<MultimediaManager> {
public:
    using Image = std::shared_ptr<oskit::ui::UIImage>;
    using ThumbDone = std::function<void(const Image&)>;

    static std::shared_ptr<MultimediaManager> sharedManager();

    // Recording. False when a recorder exists already, the microphone is refused or cannot
    // record (an alert says so where the user can act).
    bool startRecord();
    void stopRecordNeedSend(bool send);
    bool isAudioRecorderWorking() const;
    bool isRecordAvailable() const;
    void setRecoderDelegate(std::weak_ptr<RecoderDelegate> delegate) { recoderDelegate_ = std::move(delegate); }

    // Playback of a voice file (a local path). The player delegate hears the start, the end and
    // a failure, each with the manager's custom object when that is a chat message; a stop asked
    // for here is not told.
    void playRecordUrl(const std::string& url);
    void playSoundStop();
    bool isPlaying() const;
    void setPlayerDelegate(std::weak_ptr<PlayerDelegate> delegate) { playerDelegate_ = std::move(delegate); }

    // New-message notices, each only while the user's setting allows it.
    void messageNotifyBySound();
    void messageNotifyByVibrate();
    // The ring tone of a call being placed: six rings, or until stopped.
    void videoCallingPlay();
    void videoCallingStop();

    // Thumbnails. The cached one (memory, else its disk copy), else none: the picture file
    // itself is never decoded here.
    Image getThumbWithFileID(const std::optional<std::string>& fileID);
    // The cached one; else, when a file is at the path, its thumbnail is made in the background
    // and none is answered now.
    Image getThumbWithFileID_andPath(const std::optional<std::string>& fileID, const std::string& path);
    // As above, and done hears the thumbnail on the main thread: at once when it is cached, else
    // once it is made (none when there is no file or it holds no picture within the limits).
    void getThumbWithFileID_andPath(const std::optional<std::string>& fileID, const std::string& path, ThumbDone done);
    // Fits a picture the caller holds and caches it under the key.
    void generateThumb_andImageGuid(const Image& image, const std::string& key);
    // Display size in points, from the memory cache alone: no file is read for it.
    oskit::ui::CGSize getThumbSize(const std::optional<std::string>& fileID) const;

    // The widest a message bubble gets on this screen, in points.
    static double maxBubbleWidth();
    static constexpr oskit::ui::CGSize DEFAULT_THUMB_SIZE{68, 50};
    static constexpr double SMALLEST_THUMB_SIDE = 40;

    // Seconds of sound in a file (a local path); 0 when there is none.
    static double durationOfURLFile(const std::string& url);
    static double durationOfFilePath(const std::string& path);
    // Of a file in the upload folder.
    static double durationOfFile(const std::string& fileName);

    static constexpr std::int64_t LEVEL_TICK_MILLIS = 100;
    static constexpr int LONGEST_SECONDS = 60;
    static constexpr int RING_REPEATS = 5;

    void audioRecorderDidFinishRecording_successfully(oskit::device::AVAudioRecorder& recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur_error(oskit::device::AVAudioRecorder& recorder, const std::string& error) override;
    void audioPlayerDidFinishPlaying_successfully(oskit::device::AVAudioPlayer& player, bool successfully) override;

    // Drops a recording or playback in progress, the delegates and the thumbnails being made
    // (between tests).
    void reset();

    bool isRecodeSend = false;
    bool proximity = false;

private:
    bool _initRecorder();
    void _recordTimerTriggered();
    void _finalizeRecorder();
    std::shared_ptr<RecoderDelegate> recoderDelegate() const { return recoderDelegate_.lock(); }
    std::string newRecordingPath() const;

    void _addSensorNotification();
    void _removeSensorNotification();
    void sensorStateChange();
    void _setAvaudioSessionWithEarphoneMode_andProximity(bool earphone, bool near);
    void dropPlayer();
    void tellPlayer(void (PlayerDelegate::*event)(const std::shared_ptr<Message>&));

    void makeThumb_fromPath(const std::optional<std::string>& fileID, const std::string& path, ThumbDone done);
    void thumbMade(const std::string& fileID, const Image& thumb, const std::vector<std::uint8_t>& diskBytes);

    std::weak_ptr<RecoderDelegate> recoderDelegate_;
    std::shared_ptr<oskit::device::AVAudioRecorder> mAudioRecorder;
    std::unique_ptr<oskit::Timer> mRecordTimer;

    std::weak_ptr<PlayerDelegate> playerDelegate_;
    std::shared_ptr<oskit::device::AVAudioPlayer> mAudioPlayer;
    std::shared_ptr<oskit::device::AVAudioPlayer> rtcPlayer;
    std::optional<oskit::NotificationCenter::ObserverId> sensorObservation_;

    std::optional<oskit::device::SystemSoundID> newMessageSound_;

    // Attachment ids whose thumbnail is being made, with who waits for it.
    std::map<std::string, std::vector<ThumbDone>> thumbsInMaking_;
};
