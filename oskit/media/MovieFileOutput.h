#pragma once
// Writes camera frames as an H.264 video in an MP4 file: each frame at the moment (on the clock)
// it was given, scaled to the output size. The file is complete once finish() has answered.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/NSError.h"
#include "oskit/ui/UIImage.h"

namespace oskit::media {

class MovieFileOutput {
 public:
  static constexpr const char* kErrorDomain = "MovieFileOutputErrorDomain";

  // Pixel size of the video (made even, as the encoder needs).
  MovieFileOutput(std::string path, int width, int height);
  ~MovieFileOutput();
  MovieFileOutput(const MovieFileOutput&) = delete;
  MovieFileOutput& operator=(const MovieFileOutput&) = delete;

  // False once writing has failed; the failure is kept for finish().
  bool appendFrame(const ui::UIImage& frame, std::int64_t monotonicMicros);
  // Closes the file; the error when nothing usable was written.
  std::optional<ui::NSError> finish();
  int frameCount() const { return frames_; }

 private:
  struct Encoder;
  bool open();
  bool drain(bool flushing);
  void fail(const std::string& why);

  std::string path_;
  int width_, height_;
  std::unique_ptr<Encoder> encoder_;
  std::optional<std::int64_t> firstMicros_;
  std::int64_t lastPts_ = -1;
  int frames_ = 0;
  std::optional<ui::NSError> error_;
};

}  // namespace oskit::media
