/*
 * Plays a movie by comparing a clock position with the pictures a decoding thread has ready. The
 * position is a start value plus the clock time since playing started, and play, pause and seek
 * work by moving that pair. A repeating timer calls tick, which shows the due picture and detects
 * the end, while the sound device pulls samples from the decoder by itself. The timer also runs
 * while paused, for as long as a sought picture is awaited.
 */
#include "oskit/media/AVPlayer.h"

#include <algorithm>
#include <cmath>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"

namespace oskit::media {

const std::string& AVPlayer::didPlayToEndTimeNotification() {
  static const std::string name = "AVPlayerItemDidPlayToEndTimeNotification";
  return name;
}

AVPlayer::AVPlayer(Made, std::string url) : url_(std::move(url)), decoding_(std::make_shared<MovieDecodingThread>(url_)) {}

AVPlayer::~AVPlayer() {
  // The timer goes first because its callback holds a bare this. The sound stops before the
  // decoder is let go, since the device's callback reads from it.
  ticker_.reset();
  stopSound();
  decoding_.reset();
}

AVPlayerStatus AVPlayer::status() const {
  switch (decoding_->state()) {
    case MovieDecodingThread::State::opening:
      return AVPlayerStatus::unknown;
    case MovieDecodingThread::State::failed:
      return AVPlayerStatus::failed;
    case MovieDecodingThread::State::decoding:
    // A fully decoded file still counts as ready, as its pictures may not have been shown yet.
    case MovieDecodingThread::State::finished:
      break;
  }
  return AVPlayerStatus::readyToPlay;
}

std::int64_t AVPlayer::positionMicros() const {
  if (rate_ == 0) return positionAtStartMicros_;
  // Started at position 2 s when the clock read 10 s, the player stands at 2.5 s when it reads
  // 10.5 s.
  return positionAtStartMicros_ + Clock::current()->monotonicMicros() - startedAtMicros_;
}

double AVPlayer::currentTime() const { return static_cast<double>(positionMicros()) / 1e6; }

void AVPlayer::play() {
  if (rate_ != 0 || status() == AVPlayerStatus::failed) return;
  rate_ = 1;
  startedAtMicros_ = Clock::current()->monotonicMicros();
  startSound();
  startTicking();
  // Shows a picture that is already due without waiting for the first timer interval.
  tick();
}

void AVPlayer::pause() {
  if (rate_ == 0) return;
  // Has to be read before the rate becomes 0, or the time played since the start would be lost.
  positionAtStartMicros_ = positionMicros();
  rate_ = 0;
  stopSound();
  if (!seekPictureDue_) ticker_.reset();
}

void AVPlayer::seekToTime(double seconds) {
  // Beyond some years every movie has ended; the bound keeps the microseconds in range.
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e9) : 0;
  const std::int64_t target = std::llround(clamped * 1e6);
  positionAtStartMicros_ = target;
  startedAtMicros_ = Clock::current()->monotonicMicros();
  decoding_->seekTo(target);
  seekPictureDue_ = true;
  startTicking();
}

void AVPlayer::startTicking() {
  if (!ticker_) ticker_ = Timer::scheduled(kTickMillis, true, [this] { tick(); });
}

void AVPlayer::tick() {
  if (status() == AVPlayerStatus::failed) {
    pause();
    // pause keeps the timer while a sought picture is due, and after a failure none will come.
    ticker_.reset();
    return;
  }
  const std::int64_t position = positionMicros();
  if (auto picture = decoding_->takePictureDueAt(position)) {
    show(std::move(picture));
    seekPictureDue_ = false;
  }
  if (rate_ == 0) {
    // Paused, the player ticks only until the picture at the time sought shows.
    const auto state = decoding_->state();
    if (!seekPictureDue_ || state == MovieDecodingThread::State::finished) ticker_.reset();
    return;
  }
  // Decoding runs ahead of the clock, so a drained decoder is not enough: a movie ending at
  // 3000000 plays on at 2995000.
  if (decoding_->isDrained() && position >= decoding_->endMicros()) reachEnd();
}

void AVPlayer::show(std::shared_ptr<ui::UIImage> picture) {
  picture_ = std::move(picture);
  if (pictureHandler_) pictureHandler_(picture_);
}

void AVPlayer::reachEnd() {
  pause();
  // Set after pause, which stores the clock position; ticks come 10 ms apart, so that can lie past
  // the end.
  positionAtStartMicros_ = decoding_->endMicros();
  // Not from inside the tick: an observer may let the player go.
  MainQueue::async([weak = weak_from_this()] {
    if (auto self = weak.lock())
      NotificationCenter::defaultCenter().post(didPlayToEndTimeNotification(), std::any(self), Json::Value(), self.get());
  });
}

// The device plays one sound at a time: when it is busy (a call), the movie plays without sound.
void AVPlayer::startSound() {
  auto device = AudioDevices::current();
  const bool started = device->startPlayout(
      [decoding = decoding_](std::int16_t* frame) { decoding->takeSound(frame, AudioDevice::frameSamples); });
  decoding_->setSoundPlayed(started);
  if (started) soundDevice_ = std::move(device);
}

void AVPlayer::stopSound() {
  // Set only after a successful start, so a device busy with another sound is not stopped from
  // here.
  if (!soundDevice_) return;
  soundDevice_->stopPlayout();
  soundDevice_.reset();
}

}  // namespace oskit::media
