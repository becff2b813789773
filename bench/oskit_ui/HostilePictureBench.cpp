// Pictures a hostile sender makes: how long the decoder takes to refuse a JPEG of endless scans,
// beside an ordinary progressive picture of the same size.
#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "oskit/ui/UIImageCodec.h"
#include "oskit/ui/tests/JpegFixtures.h"

namespace {

using namespace oskit::ui;
using namespace jpegfixtures;

// About the largest progressive picture the pixel budget takes with its coefficients.
constexpr int kSide = 6000;

const Bytes& ordinary() {
  static const Bytes picture = jpegOf(kSide, kSide, true);
  return picture;
}

// Its last scan, which reads every luma block, sent 10,000 times more.
const Bytes& endless() {
  static const Bytes picture = withLastScanRepeated(ordinary(), 10000);
  return picture;
}

void decodeExpecting(benchmark::State& state, const Bytes& picture, size_t frames) {
  for (auto _ : state) {
    auto decoded = UIImageCodec::decode(picture);
    if (decoded.frames.size() != frames) state.SkipWithError("the decoder did not do what was expected");
    for (cairo_surface_t* frame : decoded.frames) cairo_surface_destroy(frame);
  }
}

void BM_OrdinaryProgressiveJpeg(benchmark::State& state) { decodeExpecting(state, ordinary(), 1); }
BENCHMARK(BM_OrdinaryProgressiveJpeg)->Unit(benchmark::kMillisecond);

void BM_JpegOfEndlessScans(benchmark::State& state) { decodeExpecting(state, endless(), 0); }
BENCHMARK(BM_JpegOfEndlessScans)->Unit(benchmark::kMillisecond);

const bool endlessScans =
    SideBySide::limitTime("JPEG of 10,000 scans at 6000 x 6000 refused, ms", "BM_JpegOfEndlessScans", 500);
const bool ordinaryPicture =
    SideBySide::showTime("progressive JPEG of 6000 x 6000 decoded, ms", "BM_OrdinaryProgressiveJpeg");

}  // namespace
