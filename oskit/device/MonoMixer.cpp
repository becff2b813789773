/*
 * Feeds frames through a libswresample context and gathers the output in one growing buffer. Each
 * frame first passes acceptFormatOf, which reuses the context or drains and rebuilds it, and then
 * convert, which appends the result. After the last frame, finish() must run before takeSamples(),
 * or the samples still held in the resampler are lost.
 */
#include "oskit/device/MonoMixer.h"

#include <limits>

#include "oskit/device/AudioFileCodec.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace oskit::device {

MonoMixer::~MonoMixer() {
  swr_free(&context_);
  av_channel_layout_uninit(&inLayout_);
}

bool MonoMixer::acceptFormatOf(const AVFrame& frame) {
  if (context_ && frame.sample_rate == inRate_ && frame.format == inFormat_ &&
      av_channel_layout_compare(&frame.ch_layout, &inLayout_) == 0)
    return true;
  // The old context is drained before it is freed, so the tail of the earlier format is kept, in
  // order, ahead of the new frame.
  if (!finish() || !AudioFileCodec::sampleRateAcceptable(frame.sample_rate)) return false;
  swr_free(&context_);
  av_channel_layout_uninit(&inLayout_);
  inRate_ = frame.sample_rate;
  inFormat_ = frame.format;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  return av_channel_layout_copy(&inLayout_, &frame.ch_layout) == 0 &&
         swr_alloc_set_opts2(&context_, &mono, AV_SAMPLE_FMT_S16, outRate_, &inLayout_,
                             static_cast<AVSampleFormat>(inFormat_), inRate_, 0, nullptr) >= 0 &&
         swr_init(context_) >= 0;
}

bool MonoMixer::convert(const AVFrame* frame) {
  const int inSamples = frame ? frame->nb_samples : 0;
  // An upper bound on the output, rounded up: 1152 samples from 44100 to 16000 Hz with nothing
  // delayed give 418.
  const std::int64_t capacity =
      av_rescale_rnd(swr_get_delay(context_, inRate_) + inSamples, outRate_, inRate_, AV_ROUND_UP);
  if (capacity <= 0) return true;
  const std::size_t at = out_.size();
  // out_ never grows past mostSamples_, so the subtraction cannot wrap.
  if (capacity > std::numeric_limits<int>::max() || static_cast<std::uint64_t>(capacity) > mostSamples_ - at)
    return false;
  out_.resize(at + static_cast<std::size_t>(capacity));
  auto* target = reinterpret_cast<uint8_t*>(out_.data() + at);
  const int converted = swr_convert(context_, &target, static_cast<int>(capacity),
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
  if (converted < 0) return false;
  // Cuts off the room that the estimate reserved but the resampler did not fill.
  out_.resize(at + static_cast<std::size_t>(converted));
  return true;
}

}  // namespace oskit::device
