/*
 * Runs decoded sound through libswresample and appends the result to the caller's samples. The
 * resampler is built for the first frame and rebuilt when a frame differs from the one before.
 * Between like frames it keeps its state, so the sound runs on smoothly across their border.
 */
#include "oskit/media/MovieSoundConverter.h"

#include "oskit/media/AudioDevice.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

namespace oskit::media {

namespace {

// A frame of sound lasts far less than this; a frame that would give more has a rate no real
// stream has, and the buffer sized from it could take all memory.
constexpr std::int64_t kMostSamplesPerFrame = std::int64_t{AudioDevice::sampleRate} * 10;

}  // namespace

MovieSoundConverter::~MovieSoundConverter() {
  swr_free(&resampler_);
  av_channel_layout_uninit(&inputLayout_);
}

bool MovieSoundConverter::convertsLike(const AVFrame& frame) const {
  return resampler_ && frame.sample_rate == inputRate_ && frame.format == inputFormat_ &&
         av_channel_layout_compare(&frame.ch_layout, &inputLayout_) == 0;
}

// A failure leaves resampler_ null, so the next frame tries to configure again.
bool MovieSoundConverter::configureFor(const AVFrame& frame) {
  swr_free(&resampler_);
  av_channel_layout_uninit(&inputLayout_);
  if (frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0) return false;
  if (av_channel_layout_copy(&inputLayout_, &frame.ch_layout) < 0) return false;
  inputRate_ = frame.sample_rate;
  inputFormat_ = frame.format;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_S16, AudioDevice::sampleRate, &inputLayout_,
                          static_cast<AVSampleFormat>(inputFormat_), inputRate_, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return false;
  }
  return true;
}

bool MovieSoundConverter::append(const AVFrame& frame, std::vector<std::int16_t>& out) {
  if (!convertsLike(frame) && !configureFor(frame)) return false;
  // An upper bound: the samples held back plus the frame's own, at the output rate. At 16,000 out,
  // 1,024 samples at 44,100 make 371.5, rounded up to 372.
  const std::int64_t capacity = av_rescale_rnd(swr_get_delay(resampler_, inputRate_) + frame.nb_samples,
                                               AudioDevice::sampleRate, inputRate_, AV_ROUND_UP);
  if (capacity > kMostSamplesPerFrame) return false;
  if (capacity <= 0) return true;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(capacity));
  auto* target = reinterpret_cast<uint8_t*>(out.data() + at);
  const int converted = swr_convert(resampler_, &target, static_cast<int>(capacity),
                                    const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  // The resampler may give fewer samples than the bound, so the rest is cut off; after a failure
  // the output has its old length.
  out.resize(at + static_cast<std::size_t>(converted < 0 ? 0 : converted));
  return converted >= 0;
}

void MovieSoundConverter::reset() {
  // Initialising again drops the held samples and keeps the settings.
  if (resampler_ && swr_init(resampler_) < 0) swr_free(&resampler_);
}

}  // namespace oskit::media
