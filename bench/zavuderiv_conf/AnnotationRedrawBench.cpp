// Redrawing a whiteboard page of a thousand strokes from the engine's records into the annotation
// bitmap and pushing it to the layer, as a stroke deletion or a page change does (goal: under 16 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegateImpl.h"

namespace {

constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 40;

// Pens, highlighters and a few erasers scattered over the page, each a handwritten curve: the
// points follow the finger a few pixels apart, turning gradually.
std::vector<CAntObjPdu> PageOfStrokes() {
  std::vector<CAntObjPdu> strokes;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int i = 0; i < kStrokes; ++i) {
    const int32_t kind = i % 25 == 0 ? CAntObjPdu::kEraser : (i % 5 == 0 ? CAntObjPdu::kHighlighter : CAntObjPdu::kPen);
    CAntObjPdu stroke(kind);
    stroke.SetWidth(kind == CAntObjPdu::kEraser ? 450 : 29 + next(60));
    stroke.SetColor(next(0xFFFFFF));
    CAntObjPdu::PointList points;
    double x = next(26000), y = next(14000), heading = next(628) / 100.0;
    const double turn = (static_cast<double>(next(200)) - 100) / 1000;
    for (int p = 0; p < kPointsPerStroke; ++p) {
      points.push_back(CPointTrack{static_cast<int32_t>(x), static_cast<int32_t>(y), 0});
      x += 60 * std::cos(heading);
      y += 60 * std::sin(heading);
      heading += turn;
    }
    stroke.SetPoints(points);
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void RedrawPageOfThousandStrokes(benchmark::State& state) {
  auto layer = std::make_shared<oskit::ui::CALayer>();
  layer->frame = {{0, 0}, {1920, 1080}};
  AnnotationDelegateImpl drawing;
  drawing.setDisplayer(layer);
  drawing.setBgScale(1);
  std::vector<std::shared_ptr<const CAntObjPdu>> strokes;
  for (const CAntObjPdu& stroke : PageOfStrokes()) strokes.push_back(std::make_shared<const CAntObjPdu>(stroke));
  const double cpuBefore = ProcessCpuMilliseconds();
  for (auto _ : state) {
    drawing.redrawStrokes(strokes);
    drawing.updateDisplayer();
    benchmark::DoNotOptimize(layer->contents);
  }
  // The time of every worker together: what the redraw costs whatever else the machine is doing.
  state.counters["cpu_ms_all_threads"] =
      benchmark::Counter(ProcessCpuMilliseconds() - cpuBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RedrawPageOfThousandStrokes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The goal is the time the page takes to be redrawn, whatever the workers share of it.
const bool redrawRow =
    SideBySide::limitTime("whiteboard page of 1,000 strokes redrawn, ms", "RedrawPageOfThousandStrokes/real_time", 16);

}  // namespace
