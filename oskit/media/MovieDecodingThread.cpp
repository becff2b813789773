/*
 * Decodes a movie ahead of playback on its own thread, into bounded queues of pictures and sound
 * that callers empty. The worker sleeps on wake_ until there is room, a seek or a stop, decodes
 * one step without the lock, and stores the result under it; taking pictures or sound wakes it
 * again. changed_ tells waiters of the worker's progress. A seek empties the queues and leaves a
 * target for the worker, which throws away the step it was decoding meanwhile.
 */
#include "oskit/media/MovieDecodingThread.h"

#include <algorithm>
#include <utility>

#include "oskit/media/MovieDecoder.h"

namespace oskit::media {

namespace {

std::size_t pictureBytes(const MoviePicture& picture) {
  return std::size_t(picture.image->pixelWidth()) * std::size_t(picture.image->pixelHeight()) * 4;
}

}  // namespace

MovieDecodingThread::MovieDecodingThread(std::string path) : path_(std::move(path)) {
  thread_ = std::thread([this] { run(); });
}

MovieDecodingThread::~MovieDecodingThread() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  changed_.notify_all();
  thread_.join();
}

MovieDecodingThread::State MovieDecodingThread::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string MovieDecodingThread::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void MovieDecodingThread::run() {
  // Local to the worker, so it is opened, used and destroyed on this thread alone and needs no
  // lock.
  MovieDecoder decoder(path_, true);
  {
    std::lock_guard lock(mutex_);
    state_ = decoder.isOpen() ? State::decoding : State::failed;
    error_ = decoder.error();
  }
  changed_.notify_all();
  if (!decoder.isOpen()) return;

  std::vector<MoviePicture> pictures;
  std::vector<MovieSound> sound;
  for (;;) {
    std::optional<std::int64_t> seek;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || seekTarget_ || (state_ == State::decoding && hasRoom()); });
      if (stopping_) return;
      // Taken and cleared in one locked step, so a seek that arrives during decoder.seekTo is seen
      // in the next round.
      seek = std::exchange(seekTarget_, std::nullopt);
    }
    if (seek) {
      decoder.seekTo(*seek);
      continue;
    }
    pictures.clear();
    sound.clear();
    const auto step = decoder.decodeNext(pictures, sound);
    {
      std::lock_guard lock(mutex_);
      if (seekTarget_) continue;  // decoded before the seek: none of it plays
      store(pictures, sound);
      if (step == MovieDecoder::Step::end) state_ = State::finished;
      if (step == MovieDecoder::Step::failed) {
        state_ = State::failed;
        error_ = decoder.error();
      }
    }
    changed_.notify_all();
  }
}

// The caller holds mutex_. Tested before a step, so what one step yields may overshoot the limits.
bool MovieDecodingThread::hasRoom() const {
  return pictures_.size() < kMaxQueuedPictures && queuedPictureBytes_ < kMaxQueuedPictureBytes &&
         sound_.size() < kMaxBufferedSamples;
}

bool MovieDecodingThread::isBuffered() const {
  return stopping_ || state_ == State::finished || state_ == State::failed ||
         (state_ == State::decoding && !seekTarget_ && !hasRoom());
}

void MovieDecodingThread::store(std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound) {
  for (auto& picture : pictures) {
    endMicros_ = std::max(endMicros_, picture.timeMicros + picture.durationMicros);
    // After a seek to 100,000, pictures at 0, 40,000 and 80,000 get the time 100,000, each
    // replacing the one before, so only the last is left to show at once.
    if (picture.timeMicros < floorMicros_) {
      // Decoded on the way to the time sought: the last of these is the picture at that time.
      picture.timeMicros = floorMicros_;
      if (!pictures_.empty() && pictures_.back().timeMicros == floorMicros_) {
        queuedPictureBytes_ -= pictureBytes(pictures_.back());
        pictures_.pop_back();
      }
    }
    queuePicture(std::move(picture));
  }
  for (auto& piece : sound) storeSound(piece);
}

void MovieDecodingThread::queuePicture(MoviePicture picture) {
  queuedPictureBytes_ += pictureBytes(picture);
  pictures_.push_back(std::move(picture));
}

MoviePicture MovieDecodingThread::dequeuePicture() {
  MoviePicture picture = std::move(pictures_.front());
  pictures_.pop_front();
  queuedPictureBytes_ -= pictureBytes(picture);
  return picture;
}

void MovieDecodingThread::storeSound(MovieSound& piece) {
  const auto count = static_cast<std::int64_t>(piece.samples.size());
  const std::int64_t pieceMicros = count * 1'000'000 / AudioDevice::sampleRate;
  endMicros_ = std::max(endMicros_, piece.timeMicros + pieceMicros);
  // Unplayed sound still counts towards endMicros_ but is not queued: left untaken, it would make
  // hasRoom hold up the pictures too.
  if (!soundPlayed_) return;
  // The samples before the time sought are left out.
  const std::int64_t earlyMicros = std::clamp<std::int64_t>(floorMicros_ - piece.timeMicros, 0, pieceMicros);
  // A piece of 1,600 samples at 50,000 lasts 100,000 microseconds; after a seek to 100,000 its
  // first 50,000, which is 800 samples, are skipped.
  const std::int64_t early = std::min(count, earlyMicros * AudioDevice::sampleRate / 1'000'000);
  sound_.insert(sound_.end(), piece.samples.begin() + early, piece.samples.end());
}

// Takes every picture due and returns the latest: with 0, 40,000 and 80,000 queued, asking at
// 90,000 returns the third and drops two. Null means that nothing new is due.
std::shared_ptr<ui::UIImage> MovieDecodingThread::takePictureDueAt(std::int64_t micros) {
  std::shared_ptr<ui::UIImage> due;
  {
    std::lock_guard lock(mutex_);
    while (!pictures_.empty() && pictures_.front().timeMicros <= micros) due = dequeuePicture().image;
  }
  if (due) wake_.notify_all();
  return due;
}

void MovieDecodingThread::takeSound(std::int16_t* samples, std::size_t count) {
  std::size_t taken = 0;
  {
    std::lock_guard lock(mutex_);
    taken = std::min(count, sound_.size());
    std::copy_n(sound_.begin(), taken, samples);
    sound_.erase(sound_.begin(), sound_.begin() + static_cast<std::ptrdiff_t>(taken));
  }
  std::fill(samples + taken, samples + count, std::int16_t{0});
  if (taken > 0) wake_.notify_all();
}

void MovieDecodingThread::setSoundPlayed(bool played) {
  {
    std::lock_guard lock(mutex_);
    soundPlayed_ = played;
    if (!played) sound_.clear();
  }
  wake_.notify_all();
}

bool MovieDecodingThread::isDrained() const {
  std::lock_guard lock(mutex_);
  return state_ == State::finished && pictures_.empty() && sound_.empty();
}

std::int64_t MovieDecodingThread::endMicros() const {
  std::lock_guard lock(mutex_);
  return endMicros_;
}

void MovieDecodingThread::seekTo(std::int64_t micros) {
  {
    std::lock_guard lock(mutex_);
    pictures_.clear();
    queuedPictureBytes_ = 0;
    sound_.clear();
    seekTarget_ = micros;
    floorMicros_ = micros;
    // A finished worker waits without decoding, so the state must go back for the seek to yield
    // anything; a failed one stays failed.
    if (state_ == State::finished) state_ = State::decoding;
  }
  wake_.notify_all();
}

void MovieDecodingThread::waitUntilBuffered() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return isBuffered(); });
}

}  // namespace oskit::media
