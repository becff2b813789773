#pragma once
// The player of a video file behind the player screen. It decodes the file ahead on a thread of
// its own, shows each picture when its time comes on the oskit clock and plays the sound into
// the audio device. play, pause, seeking and the picture handler belong to the main thread.
// A file that is no playable video leaves the player failed, with the reason in error().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "oskit/foundation/Timer.h"
#include "oskit/media/AudioDevice.h"
#include "oskit/media/MovieDecodingThread.h"
#include "oskit/ui/UIImage.h"

namespace oskit::media {

enum class AVPlayerStatus { unknown, readyToPlay, failed };

class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
 public:
  using PictureHandler = std::function<void(const std::shared_ptr<ui::UIImage>&)>;

  // Posted on the main thread, as a task of its own, when playing reaches the end; the sender is
  // the player and the object its shared pointer.
  static const std::string& didPlayToEndTimeNotification();

  // Starts decoding.
  static std::shared_ptr<AVPlayer> playerWithURL(std::string url) {
    return std::make_shared<AVPlayer>(Made{}, std::move(url));
  }

 private:
  struct Made {};

 public:
  AVPlayer(Made, std::string url);
  ~AVPlayer();  // stops the sound and the decoding thread
  AVPlayer(const AVPlayer&) = delete;
  AVPlayer& operator=(const AVPlayer&) = delete;

  const std::string& url() const { return url_; }
  AVPlayerStatus status() const;
  std::string error() const { return decoding_->error(); }

  void play();
  void pause();
  // 0 paused, 1 playing.
  double rate() const { return rate_; }
  // Where playing stands, in seconds from the start.
  double currentTime() const;
  // Playing goes on from the time (clamped to the start), at the same rate; the picture at that
  // time shows as soon as it is decoded, also while paused.
  void seekToTime(double seconds);

  // The picture showing now (none before the first), and who is told of each new one.
  const std::shared_ptr<ui::UIImage>& currentPicture() const { return picture_; }
  void setPictureHandler(PictureHandler handler) { pictureHandler_ = std::move(handler); }

  // Blocks until the decoder has filled its queue, decoded the whole file or failed; tests call
  // it before moving virtual time, so that every picture is there when its time comes.
  void waitUntilBuffered() { decoding_->waitUntilBuffered(); }

 private:
  static constexpr std::int64_t kTickMillis = 10;

  std::int64_t positionMicros() const;
  void startTicking();
  void tick();
  void show(std::shared_ptr<ui::UIImage> picture);
  void reachEnd();
  void startSound();
  void stopSound();

  std::string url_;
  std::shared_ptr<MovieDecodingThread> decoding_;
  std::shared_ptr<AudioDevice> soundDevice_;  // while it plays our sound
  std::unique_ptr<Timer> ticker_;
  double rate_ = 0;
  bool seekPictureDue_ = false;
  std::int64_t positionAtStartMicros_ = 0;
  std::int64_t startedAtMicros_ = 0;
  std::shared_ptr<ui::UIImage> picture_;
  PictureHandler pictureHandler_;
};

}  // namespace oskit::media
