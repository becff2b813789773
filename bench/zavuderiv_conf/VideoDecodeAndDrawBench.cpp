// Decoding and drawing a received 640x480 stream as a play view does it: H.264 decoded, converted
// to RGBA, queued in the view and drawn by its tick on Mesa, with the picture read back for the
// screen (goal: at least 30 frames a second on one core).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "TBVideo/src/Codec/IDecoder.h"
#include "TBVideo/src/Codec/IH264Encoder.h"
#include "TBVideo/src/Codec/ITbImageConverter.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/gles/EAGLContext.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 50;

// A moving gradient with a drifting chroma pattern: enough change for real predicted frames.
std::vector<uint8_t> MovingPicture(int frame) {
  // I420 holds a full-size Y plane and two quarter-size chroma planes: 307200 + 76800 + 76800 =
  // 460800 bytes.
  std::vector<uint8_t> i420(kWidth * kHeight * 3 / 2);
  uint8_t* y = i420.data();
  uint8_t* u = y + kWidth * kHeight;
  uint8_t* v = u + kWidth * kHeight / 4;
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      // The value wraps at 256, which leaves sharp edges in the gradient: column 300 of row 0 in
      // frame 0 gives 44. Each frame shifts the pattern four columns to the left.
      y[row * kWidth + column] = static_cast<uint8_t>((column + row / 2 + frame * 4) & 0xFF);
    }
  }
  for (int row = 0; row < kHeight / 2; ++row) {
    for (int column = 0; column < kWidth / 2; ++column) {
      // An amplitude of 60 around 128 keeps both chroma planes within 68 to 188, so the cast to a
      // byte never wraps.
      u[row * kWidth / 2 + column] = static_cast<uint8_t>(128 + 60 * std::sin((column + frame) / 20.0));
      v[row * kWidth / 2 + column] = static_cast<uint8_t>(128 + 60 * std::cos((row - frame) / 15.0));
    }
  }
  return i420;
}

// The stream a sender's camera would give: 10 frames a second at 500 kbit/s.
std::vector<std::vector<uint8_t>> EncodedStream() {
  IH264Encoder* encoder = nullptr;
  CreateH264Encoder(&encoder);
  H264EncoderConfig config;
  config.Width = kWidth;
  config.Height = kHeight;
  config.FrameRate = 10;
  // The interval spans the whole clip, so that frames after the first can be predicted ones, which
  // is the usual load on a decoder.
  config.KeyFrameInterval = kFrames;
  config.Bitrate = 500;
  encoder->Configure(&config);
  std::vector<std::vector<uint8_t>> stream;
  auto keep = [&stream](const uint8_t* frame, int32_t size) {
    // The bytes are copied at once, so the stream does not depend on the encoder's buffers, and an
    // empty output adds no unit.
    if (size > 0) stream.emplace_back(frame, frame + size);
  };
  for (int frame = 0; frame < kFrames; ++frame) {
    std::vector<uint8_t> picture = MovingPicture(frame);
    int32_t pts = 0;
    uint8_t* out = nullptr;
    int32_t size = 0;
    bool key = false;
    // Timestamps advance by 100 a frame, which in milliseconds matches the configured 10 frames a
    // second: frame 7 is stamped 700.
    if (encoder->Encode(frame == 0, frame * 100, picture.data(), static_cast<int32_t>(picture.size()), &pts, &out,
                        &size, &key, nullptr))
      keep(out, size);
  }
  // Frames the encoder still holds after the last picture are drained here, before it is
  // destroyed; without this the stream could lose its tail.
  int32_t pts = 0;
  uint8_t* out = nullptr;
  int32_t size = 0;
  bool key = false;
  while (encoder->EncodeDelayed(&pts, &out, &size, &key)) keep(out, size);
  DestroyH264Encoder(&encoder);
  return stream;
}

// This clock adds up the CPU time of all the process's threads and leaves out time spent waiting,
// so work moved to another thread would still count.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_DecodeAndDrawStream(benchmark::State& state) {
  // Mesa's software renderer draws on the calling thread alone: the figure is one core's.
  setenv("LP_NUM_THREADS", "0", 1);
  oskit::VirtualClockScope clock;
  const std::vector<std::vector<uint8_t>> stream = EncodedStream();
  auto context = oskit::gles::EAGLContext::initWithAPI(oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2);
  // An empty stream has to stop here: the loop indexes stream[next] and takes a remainder by
  // stream.size().
  if (stream.empty() || !context) {
    state.SkipWithError("no stream or no GL context");
    return;
  }
  oskit::gles::EAGLContext::setCurrentContext(context);
  auto view = std::make_shared<VideoPlayView>(oskit::ui::CGRect{0, 0, kWidth, kHeight}, context);
  // At scale 1 a point is a pixel, so the view draws at the stream's own 640x480.
  view->setContentScaleFactor(1);
  view->startRender();

  IDecoder* decoder = nullptr;
  CreateDecoder(&decoder);
  decoder->Init();
  ITbImageConverter* converter = nullptr;
  CreateImageConverter(&converter);
  // Source and target sizes are equal, so only the pixel format changes; an RGBA picture takes 640
  // * 480 * 4 = 1228800 bytes.
  converter->Configure(kWidth, kHeight, ITbImageConverter::kFormatI420, kWidth, kHeight, ITbImageConverter::kFormatRGBA);

  size_t next = 0;
  int64_t drawn = 0;
  // Read after the encoding and the set-up, so that neither counts towards the figure.
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    const std::vector<uint8_t>& unit = stream[next];
    // After the last unit the stream starts over with the same decoder, which is not reset; 50
    // units would be played ten times in 500 iterations.
    next = (next + 1) % stream.size();
    uint8_t* i420 = nullptr;
    int32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    // A unit that yields no picture is skipped, here or after the conversion. Its CPU time still
    // counts while drawn does not grow, so failures lower the reported rate.
    if (!decoder->Decode(unit.data(), static_cast<int32_t>(unit.size()), &i420, &size, &width, &height)) continue;
    uint8_t* rgba = nullptr;
    int32_t rgbaSize = 0;
    if (!converter->Convert(i420, size, &rgba, &rgbaSize)) continue;
    view->setData_Len_WithWidth_WithHeight(rgba, rgbaSize, width, height);
    // The view draws on its tick, and on the virtual clock that comes only when time is moved on.
    // One tick per picture draws it within this iteration without real waiting.
    oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
    ++drawn;
  }
  const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
  // Pictures drawn are divided by CPU seconds, not elapsed time: 500 pictures in 4 CPU seconds
  // give 125.
  state.counters["frames_per_cpu_second"] = cpuSeconds > 0 ? static_cast<double>(drawn) / cpuSeconds : 0;

  // Rendering stops while the GL context is still current; the context is released from the thread
  // last.
  view->stopRender();
  DestroyImageConverter(&converter);
  decoder->Close();
  DestroyDecoder(&decoder);
  oskit::gles::EAGLContext::setCurrentContext(nullptr);
}
BENCHMARK(BM_DecodeAndDrawStream)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(500));

// Google Benchmark appends a fixed iteration count to the name, so the 500 in this text and the
// one in the registration must change together.
const bool decodeAndDrawRow = SideBySide::atLeast("decoding and drawing a 640x480 stream, frames a second on one core",
                                                  "BM_DecodeAndDrawStream/iterations:500", "frames_per_cpu_second", 1,
                                                  30);

}  // namespace
