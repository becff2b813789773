// A two-second 640 x 360 movie with sound decoded the way the video player decodes it (pictures
// turned into BGRA pictures, sound brought to the loudspeaker's 16 kHz mono), side by side with
// bare FFmpeg calls doing the same conversions into reused buffers (goal: at most 1.3 times as
// long).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "oskit/device/FFmpegHandles.h"
#include "oskit/media/MovieDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The movie is made on the first call, and both benchmarks then share the file. A failure is
// remembered too, as an empty path, and is not tried again.
const std::string& benchMovie() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / "bench-movie.mp4";
    // 25 pictures a second for two seconds make 50 pictures. The sound is 44,100 Hz stereo, so
    // bringing it to 16 kHz mono is real work on both sides. The quotes keep a temporary folder
    // with spaces in one argument.
    const std::string command = "ffmpeg -y -loglevel error -f lavfi -i testsrc=s=640x360:r=25:d=2 -f lavfi -i "
                                "sine=frequency=440:sample_rate=44100:duration=2 -ac 2 -c:v libx264 -pix_fmt yuv420p "
                                "-c:a aac '" + file.string() + "'";
    return std::system(command.c_str()) == 0 ? file.string() : std::string();
  }();
  return path;
}

void BM_PlayerMovieDecoding(benchmark::State& state) {
  // This first call also makes the movie, outside the timed loop.
  if (benchMovie().empty()) return state.SkipWithError("ffmpeg could not make the movie");
  std::vector<oskit::media::MoviePicture> pictures;
  std::vector<oskit::media::MovieSound> sound;
  for (auto _ : state) {
    // Opened anew in every pass, as the bare version also opens the file inside its loop.
    oskit::media::MovieDecoder decoder(benchMovie(), true);
    std::size_t shown = 0;
    while (true) {
      // clear() keeps the capacity, so the vectors themselves need not grow again for each step.
      pictures.clear();
      sound.clear();
      const auto step = decoder.decodeNext(pictures, sound);
      // Counted before the step is tested, so pictures delivered together with the last step are
      // not lost.
      shown += pictures.size();
      if (step != oskit::media::MovieDecoder::Step::more) break;
    }
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_PlayerMovieDecoding)->Unit(benchmark::kMillisecond);

struct BareTrack {
  int index = -1;
  oskit::ffmpeg::CodecContext codec;

  bool open(AVFormatContext* format, AVMediaType type) {
    const AVCodec* decoder = nullptr;
    // A missing stream gives a negative index. No packet carries such an index, so the reading
    // loop never picks this track.
    index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return false;
    codec.context = avcodec_alloc_context3(decoder);
    // The stream's parameters must be in the context before the decoder is opened, since they hold
    // the setup data some codecs need.
    return avcodec_parameters_to_context(codec.context, format->streams[index]->codecpar) >= 0 &&
           avcodec_open2(codec.context, decoder, nullptr) >= 0;
  }
};

// Converts each frame into buffers sized once: the least any player must do.
struct BareConversions {
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  std::vector<uint8_t> picture;
  std::vector<int16_t> samples;

  // Both calls accept null, so a movie that never produced a picture or a sound is fine here.
  ~BareConversions() {
    sws_freeContext(scaler);
    swr_free(&resampler);
  }

  void convertPicture(const AVFrame& frame) {
    // Returns the same context while size and format stay the same, and replaces it when they
    // change. Its result must therefore be stored each time.
    scaler = sws_getCachedContext(scaler, frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                  frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // BGRA takes 4 bytes per pixel: 640 x 360 needs 921,600 bytes, plus 64 spare. From the second
    // picture of the same size on, resize does nothing.
    picture.resize(std::size_t(frame.width) * frame.height * 4 + 64);
    uint8_t* planes[4] = {picture.data()};
    int strides[4] = {frame.width * 4};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  }

  void convertSound(const AVFrame& frame) {
    // Set up from the first sound frame and then kept, so later frames must have the same rate,
    // format and channel layout.
    if (!resampler) {
      AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
      AVChannelLayout input = frame.ch_layout;
      swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_S16, 16000, &input, AVSampleFormat(frame.format),
                          frame.sample_rate, 0, nullptr);
      swr_init(resampler);
    }
    // Room for as many samples as came in, plus 256. Going down to 16 kHz needs less: 1024 samples
    // at 44,100 Hz become about 372, and the buffer holds 1280.
    samples.resize(std::size_t(frame.nb_samples) + 256);
    auto* out = reinterpret_cast<uint8_t*>(samples.data());
    swr_convert(resampler, &out, int(samples.size()), const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  }
};

void BM_BareFfmpegDecoding(benchmark::State& state) {
  if (benchMovie().empty()) return state.SkipWithError("ffmpeg could not make the movie");
  for (auto _ : state) {
    oskit::ffmpeg::FormatInput input;
    avformat_open_input(&input.context, benchMovie().c_str(), nullptr, nullptr);
    avformat_find_stream_info(input.context, nullptr);
    BareTrack video, sound;
    video.open(input.context, AVMEDIA_TYPE_VIDEO);
    sound.open(input.context, AVMEDIA_TYPE_AUDIO);
    // Lives for one pass, so the scaler, the resampler and the buffers are set up once per pass
    // and that cost is timed.
    BareConversions conversions;
    oskit::ffmpeg::Packet packet;
    oskit::ffmpeg::Frame frame;
    std::size_t shown = 0;
    // One packet can yield no frame, one or several, so this receives until the decoder has no
    // more to give. One frame object serves both tracks, and the track's address decides which
    // conversion runs.
    const auto drain = [&](BareTrack& track) {
      while (avcodec_receive_frame(track.codec.context, frame.frame) >= 0) {
        if (&track == &video) {
          conversions.convertPicture(*frame.frame);
          ++shown;
        } else {
          conversions.convertSound(*frame.frame);
        }
        av_frame_unref(frame.frame);
      }
    };
    while (av_read_frame(input.context, packet.packet) >= 0) {
      // Packets of other streams get a null track and are dropped.
      BareTrack* track = packet.packet->stream_index == video.index ? &video
                         : packet.packet->stream_index == sound.index ? &sound
                                                                      : nullptr;
      if (track && avcodec_send_packet(track->codec.context, packet.packet) >= 0) drain(*track);
      // Needed for dropped packets as well: each av_read_frame hands over data that must be
      // released before the next read.
      av_packet_unref(packet.packet);
    }
    // A null packet tells the decoder that the input has ended. Video decoders hold pictures back
    // to put them in order, and without this step the last ones would be neither converted nor
    // counted.
    for (BareTrack* track : {&video, &sound}) {
      avcodec_send_packet(track->codec.context, nullptr);
      drain(*track);
    }
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_BareFfmpegDecoding)->Unit(benchmark::kMillisecond);

const bool movieDecoding = SideBySide::compare(
    "video player: 2 s of 640x360 movie with sound decoded and converted, time of bare FFmpeg calls",
    "BM_PlayerMovieDecoding", "BM_BareFfmpegDecoding", SideBySide::Measure::timeOfReference, 1.3);

}  // namespace
