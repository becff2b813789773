#pragma once
// Decodes a movie ahead of its playing, on a thread of its own, into a bounded queue of pictures
// and a bounded store of sound; the player takes them out as their time comes. Destroying it stops
// the thread and joins it.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "oskit/media/AudioDevice.h"
#include "oskit/media/DecodedMovie.h"
#include "oskit/ui/UIImage.h"

namespace oskit::media {

class MovieDecodingThread {
 public:
  enum class State { opening, decoding, finished, failed };

  // The queue holds up to 8 pictures, fewer of large ones.
  static constexpr std::size_t kMaxQueuedPictures = 8;
  static constexpr std::size_t kMaxQueuedPictureBytes = 64u << 20;
  static constexpr std::size_t kMaxBufferedSamples = AudioDevice::sampleRate;  // one second

  explicit MovieDecodingThread(std::string path);
  ~MovieDecodingThread();
  MovieDecodingThread(const MovieDecodingThread&) = delete;
  MovieDecodingThread& operator=(const MovieDecodingThread&) = delete;

  State state() const;
  std::string error() const;

  // The latest picture due at the time; those before it are dropped. None when no picture came
  // due since the last call.
  std::shared_ptr<ui::UIImage> takePictureDueAt(std::int64_t micros);
  // Fills count samples with the next decoded ones, silence where none are buffered yet.
  void takeSound(std::int16_t* samples, std::size_t count);
  // Sound no one plays is dropped as it is decoded, so that it never holds up the pictures.
  void setSoundPlayed(bool played);
  // Decoded to the end, and every picture and sample taken.
  bool isDrained() const;
  // Where the last picture or sound decoded ends: the movie's length once it is decoded.
  std::int64_t endMicros() const;
  // Drops what is queued; decoding goes on from the key picture before the time. Of the pictures
  // before the time only the last is kept, as the picture at the time; the sound before it goes.
  void seekTo(std::int64_t micros);
  // Blocks until the queue is full, the movie is decoded to its end, or decoding failed.
  void waitUntilBuffered();

 private:
  void run();
  bool hasRoom() const;
  bool isBuffered() const;
  void store(std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound);
  void storeSound(MovieSound& piece);
  void queuePicture(MoviePicture picture);
  MoviePicture dequeuePicture();

  const std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the decoder: room, a seek or the stop
  std::condition_variable changed_;  // waiters for the buffer
  State state_ = State::opening;
  std::string error_;
  std::deque<MoviePicture> pictures_;
  std::size_t queuedPictureBytes_ = 0;
  std::deque<std::int16_t> sound_;
  bool soundPlayed_ = true;
  std::optional<std::int64_t> seekTarget_;
  std::int64_t floorMicros_ = 0;
  std::int64_t endMicros_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace oskit::media
