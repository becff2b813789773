#pragma once
// Brings the decoded sound of a movie to what the audio device plays: 16-bit mono at its rate.
// A stream may change its rate, layout or sample format between frames: the converter follows.
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVFrame;
struct SwrContext;

namespace oskit::media {

class MovieSoundConverter {
 public:
  MovieSoundConverter() = default;
  ~MovieSoundConverter();
  MovieSoundConverter(const MovieSoundConverter&) = delete;
  MovieSoundConverter& operator=(const MovieSoundConverter&) = delete;

  // Appends the frame's samples; false when the frame's sound cannot be converted, or would last
  // more than ten seconds.
  bool append(const AVFrame& frame, std::vector<std::int16_t>& out);
  // Forgets samples held back from before a seek.
  void reset();

 private:
  bool convertsLike(const AVFrame& frame) const;
  bool configureFor(const AVFrame& frame);

  SwrContext* resampler_ = nullptr;
  int inputRate_ = 0;
  int inputFormat_ = -1;
  AVChannelLayout inputLayout_{};
};

}  // namespace oskit::media
