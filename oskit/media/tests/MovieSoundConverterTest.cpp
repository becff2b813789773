// A movie's sound brought to the loudspeaker's samples: frames of real rates convert, and a frame
// whose rate, told by the file, would make it last for minutes is refused before a buffer is
// sized from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "oskit/media/AudioDevice.h"
#include "oskit/media/MovieSoundConverter.h"

// Named: the test files of this folder compile together.
namespace movie_sound_converter_test {

struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// A frame of silence in 16-bit mono.
FramePointer silence(int rate, int samples) {
  FramePointer frame(av_frame_alloc());
  frame->format = AV_SAMPLE_FMT_S16;
  frame->sample_rate = rate;
  frame->nb_samples = samples;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (av_channel_layout_copy(&frame->ch_layout, &mono) < 0 || av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  std::fill_n(reinterpret_cast<std::int16_t*>(frame->data[0]), samples, std::int16_t{0});
  return frame;
}

TEST(MovieSoundConverter, ConvertsFramesOfRealRatesAndRefusesThoseThatWouldLastForMinutes) {
  const struct {
    int rate;
    int samples;
    bool converted;
  } cases[] = {
      {44100, 1024, true},  // 23 ms
      {8000, 65536, true},  // 8 s
      {100, 100000, false},  // 1000 s: 16 million samples from a frame of 200 kB
      {0, 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const auto frame = silence(c.rate, c.samples);
    ASSERT_TRUE(frame);
    oskit::media::MovieSoundConverter converter;
    std::vector<std::int16_t> out;
    EXPECT_EQ(converter.append(*frame, out), c.converted);
    const auto most = std::int64_t{c.samples} * oskit::AudioDevice::sampleRate / (c.rate > 0 ? c.rate : 1) + 1;
    EXPECT_LE(std::int64_t(out.size()), c.converted ? most : 0);
    if (c.converted) {
      EXPECT_GT(out.size(), 0u);
    }
  }
}

}  // namespace movie_sound_converter_test
