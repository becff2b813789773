#pragma once
// Decoded audio frames mixed down to one channel of 16-bit samples at one rate, keeping at most a
// given number of samples. A stream may change its rate, sample format or channels midway (each
// MP3 frame names its own): the resampler is set up again for the frame that does.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace oskit::device {

class MonoMixer {
 public:
  MonoMixer(int outRate, std::size_t mostSamples) : outRate_(outRate), mostSamples_(mostSamples) {}
  ~MonoMixer();
  MonoMixer(const MonoMixer&) = delete;
  MonoMixer& operator=(const MonoMixer&) = delete;

  // False when the frame's sound cannot be converted or would pass the most samples.
  bool append(const AVFrame& frame) { return acceptFormatOf(frame) && convert(&frame); }
  // Adds what the resampler still holds.
  bool finish() { return !context_ || convert(nullptr); }
  std::vector<std::int16_t> takeSamples() { return std::move(out_); }

 private:
  bool acceptFormatOf(const AVFrame& frame);
  bool convert(const AVFrame* frame);

  const int outRate_;
  const std::size_t mostSamples_;
  SwrContext* context_ = nullptr;
  int inRate_ = 0;
  int inFormat_ = -1;
  AVChannelLayout inLayout_{};
  std::vector<std::int16_t> out_;
};

}  // namespace oskit::device
